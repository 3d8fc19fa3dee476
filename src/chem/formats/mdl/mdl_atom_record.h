// The per-atom working record of the MDL connection-table readers, kept while one table is read.
#pragma once

namespace KxChem {

class KxAtomBase;

struct KxMDLAtomRecord {
  KxAtomBase* atom = nullptr;
  unsigned char valence = 0;   // 0 none, 1 to 14 total valence, 15 zero valence
  unsigned char radical = 0;   // 0 none, 1 singlet, 2 doublet, 3 triplet
  unsigned rgroup = 0;         // R-group number, 0 none
  bool hydrogenCount = false;  // a hydrogen-count code fixed the implicit hydrogens
  bool symbolIsotope = false;  // the isotope came from a "D" or "T" symbol
};

}  // namespace KxChem
