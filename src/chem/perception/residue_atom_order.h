// Conventional atom order within residues, as PDB files list them.
#pragma once

#include <cstddef>
#include <memory>

namespace KxChem {

class KxAtomBase;
class KxMolBase;
class KxResidue;

// Negative when atom name a comes first within the named residue, positive when b does,
// 0 when the two have no order.
int KxComparePDBAtomNames(const char* residueName, const char* a, const char* b);

// Atoms with records first, residue by residue; within a residue non-hetero before hetero,
// heavy atoms before hydrogens, then the name order, then alternate locations.
bool KxPDBAtomOrderLess(const KxAtomBase& a, const KxAtomBase& b);

// Stable reorder of the molecule's atoms under KxPDBAtomOrderLess. False, and the order
// unchanged, for a molecule whose records cannot be reordered (a mini molecule).
bool KxPDBOrderAtoms(KxMolBase& mol);

// What the order reads of each atom (its record and name), handed over by a caller that has
// them at hand anyway, so that a structure far larger than the caches is not read again.
class KxPDBOrderKeys {
 public:
  // Room for this many atoms.
  explicit KxPDBOrderKeys(size_t atoms);
  ~KxPDBOrderKeys();
  KxPDBOrderKeys(const KxPDBOrderKeys&) = delete;
  KxPDBOrderKeys& operator=(const KxPDBOrderKeys&) = delete;

  // The next atom of the molecule's atom order with its record (null without one) and name as
  // stored; the record must stay stored, unchanged, until the order is made.
  void Add(KxAtomBase& atom, const KxResidue* record, const char* name);

  struct Pass;

 private:
  friend bool KxPDBOrderAtoms(KxMolBase& mol, const KxPDBOrderKeys& keys);
  std::unique_ptr<Pass> m_pass;
};

// KxPDBOrderAtoms from keys given for every atom of the molecule, in its atom order, as the
// molecule stands.
bool KxPDBOrderAtoms(KxMolBase& mol, const KxPDBOrderKeys& keys);

}  // namespace KxChem
