#include "chem/perception/residue_atom_order.h"

#include "chem/model/atom_base.h"
#include "chem/model/mini_mol.h"
#include "chem/model/mol_base.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "chem/perception/residue_order_lists.h"

#include "platform/merge_sort.h"
#include "system/iter_handle.h"

#include <cstring>
#include <vector>

namespace KxChem {

namespace {

// Up to four characters, padded with blanks.
void Form(const char* name, char out[5]) {
  int i = 0;
  for (; name && i < 4 && name[i]; ++i) out[i] = name[i];
  for (; i < 4; ++i) out[i] = ' ';
  out[4] = '\0';
}

// Amino acids and modified amino acids ordered by their PDB atom-name index.
bool IsTemplateOrdered(unsigned r) {
  if ((r >= 1 && r <= 20) || (r >= 22 && r <= 33)) return true;
  switch (r) {
    case 70: case 72: case 73: case 74: case 77: case 79: case 80:
    case 82: case 83: case 85: case 86: case 88: case 90:
      return true;
    default:
      return false;
  }
}

bool IsUnordered(unsigned r) { return r == 21 || r == 95 || r == 96 || r == 97; }

const KxResidueOrderList* FindOrderList(unsigned r) {
  for (unsigned i = 0; i < kKxResidueOrderListCount; ++i)
    if (kKxResidueOrderLists[i].index == r || kKxResidueOrderLists[i].otherIndex == r)
      return &kKxResidueOrderLists[i];
  return nullptr;
}

// Blank fourth column first; then third, fourth, first and second characters (signed).
int GenericCompare(const char* a, const char* b) {
  const bool ablank = a[3] == ' ', bblank = b[3] == ' ';
  if (ablank != bblank) return ablank ? -1 : 1;
  static const int kColumns[4] = {2, 3, 0, 1};
  for (int col : kColumns) {
    const signed char ca = static_cast<signed char>(a[col]);
    const signed char cb = static_cast<signed char>(b[col]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

}  // namespace

int KxComparePDBAtomNames(const char* residueName, const char* a, const char* b) {
  char fa[5], fb[5];
  Form(a, fa);
  Form(b, fb);
  if (std::memcmp(fa, fb, 4) == 0) return 0;
  const unsigned r = KxGetResidueIndex(residueName);
  if (IsTemplateOrdered(r)) {
    const unsigned ia = KxGetPDBAtomIndex(fa), ib = KxGetPDBAtomIndex(fb);
    if (ia != 0 || ib != 0) {
      if (ia == 0) return 1;
      if (ib == 0) return -1;
      return int(ia) - int(ib);
    }
  } else if (IsUnordered(r)) {
    return 0;
  } else if (const KxResidueOrderList* list = FindOrderList(r)) {
    for (unsigned i = 0; i < list->count; ++i) {
      const char* entry = list->entries + 4 * i;
      if (std::memcmp(entry, fa, 4) == 0) return -1;
      if (std::memcmp(entry, fb, 4) == 0) return 1;
    }
  }
  return GenericCompare(fa, fb);
}

namespace {

// What the order reads of one atom, fetched once per atom rather than once per comparison.
struct OrderKey {
  KxAtomBase* atom;
  const KxResidue* residue;  // null without a record
  bool hydrogen;
  const char* name;
};

OrderKey KeyOf(const KxAtomBase& atom) {
  return {const_cast<KxAtomBase*>(&atom), KxHasResidue(atom) ? &KxAtomGetResidue(atom) : nullptr,
          atom.GetAtomicNum() == 1, atom.GetName()};
}

bool Less(const OrderKey& a, const OrderKey& b) {
  if (!a.residue) return !b.residue && !a.hydrogen && b.hydrogen;
  if (!b.residue) return true;
  const KxResidue& ra = *a.residue;
  const KxResidue& rb = *b.residue;
  if (KxResidueLess(ra, rb)) return true;
  if (KxResidueLess(rb, ra)) return false;
  if (ra.IsHetAtom() != rb.IsHetAtom()) return !ra.IsHetAtom();
  if (a.hydrogen != b.hydrogen) return !a.hydrogen;
  const int c = KxComparePDBAtomNames(ra.GetName().c_str(), a.name, b.name);
  if (c != 0) return c < 0;
  return static_cast<unsigned char>(ra.GetAlternateLocation()) <
         static_cast<unsigned char>(rb.GetAlternateLocation());
}

// The merge sort asks only whether b goes before a, so "not after" needs no second test.
int CompareKeys(const void* pa, const void* pb) {
  return Less(*static_cast<const OrderKey*>(pb), *static_cast<const OrderKey*>(pa)) ? 1 : 0;
}

}  // namespace

bool KxPDBAtomOrderLess(const KxAtomBase& a, const KxAtomBase& b) { return Less(KeyOf(a), KeyOf(b)); }

bool KxPDBOrderAtoms(KxMolBase& mol) {
  // A mini molecule cannot reorder its records (its OrderAtoms is fatal); it keeps its order.
  if (mol.IsA(KxMiniMol::KxClassId)) return false;
  std::vector<OrderKey> keys;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) keys.push_back(KeyOf(**it));
  // A stable merge sort stays defined although the order is not a strict weak one.
  KxPlatform::KxMergeSort(keys.data(), keys.size(), sizeof(keys[0]), CompareKeys);
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(keys.size());
  for (const OrderKey& k : keys) atoms.push_back(k.atom);
  mol.OrderAtoms(atoms);
  return true;
}

}  // namespace KxChem
