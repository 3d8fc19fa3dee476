// Residue perception: residue records, PDB atom names and serial numbers from elements and bonds.
#pragma once

namespace KxChem {

class KxMolBase;

// Fields of an atom's existing residue record that KxPerceiveResidues keeps.
enum KxResidueKeep : unsigned {
  KxKeepChain = 0x1,          // the first character of the chain id, a blank when empty
  KxKeepResidueNumber = 0x2,
  KxKeepResidueName = 0x4,
  KxKeepSerialNumber = 0x8,   // also numbers only the atoms without a serial number
  KxKeepAltLoc = 0x10,
  KxKeepInsertCode = 0x20,
  KxKeepHetero = 0x40,
  KxKeepAtomName = 0x80,      // a name that is not empty
  KxKeepFragment = 0x100,
  KxKeepBFactor = 0x200,
  KxKeepOccupancy = 0x400,
  KxKeepAll = 0xFFF,
};

// Gives every atom a residue record (tag 35), a PDB atom name and a serial number: peptide and
// nucleic-acid chains by their backbones, lettered "A" onward ("Z" wraps to "A") and numbered
// from 1; side chains and bases by the residue templates; the caps "ACE", "FOR", "NME", "NHE";
// common ligands by their canonical text; single atoms, water, and "UNK" or "UNL" for the rest.
// Reorders the atoms into PDB order. Atom names (bit 0x80) and serial numbers (bit 0x8) are
// kept on every atom; the other kept fields only on atoms that carry a record, and only when
// keep is not 0. Iterative throughout: the depth of the call does not grow with the input.
void KxPerceiveResidues(KxMolBase& mol, unsigned keep);

}  // namespace KxChem
