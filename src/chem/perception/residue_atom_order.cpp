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

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <unordered_map>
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
uint64_t GenericKey(const char* f) {
  auto byte = [](char c) { return uint64_t(int(static_cast<signed char>(c)) + 128); };
  return (uint64_t(f[3] != ' ') << 32) | (byte(f[2]) << 24) | (byte(f[3]) << 16) | (byte(f[0]) << 8) |
         byte(f[1]);
}

// Names outside a residue's own order come after every name in it.
constexpr uint64_t kOutsideOrder = uint64_t(1) << 40;

// A key whose integer order is the order of padded atom names within residues of index r.
uint64_t NameKey(unsigned r, const char* f) {
  if (IsTemplateOrdered(r)) {
    const unsigned index = KxGetPDBAtomIndex(f);
    return index != 0 ? index : kOutsideOrder | GenericKey(f);
  }
  if (IsUnordered(r)) return 0;
  if (const KxResidueOrderList* list = FindOrderList(r)) {
    for (unsigned i = 0; i < list->count; ++i)
      if (std::memcmp(list->entries + 4 * i, f, 4) == 0) return i;
    return kOutsideOrder | GenericKey(f);
  }
  return GenericKey(f);
}

}  // namespace

int KxComparePDBAtomNames(const char* residueName, const char* a, const char* b) {
  char fa[5], fb[5];
  Form(a, fa);
  Form(b, fb);
  if (std::memcmp(fa, fb, 4) == 0) return 0;
  const unsigned r = KxGetResidueIndex(residueName);
  const uint64_t ka = NameKey(r, fa), kb = NameKey(r, fb);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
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
  return {const_cast<KxAtomBase*>(&atom), KxFindAtomResidue(atom), atom.GetAtomicNum() == 1, atom.GetName()};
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

// A hash of the fields that make two records one residue. A fragment number counts only when
// positive, as in the residue order.
uint64_t ResidueHash(const KxResidue& r) {
  uint64_t h = 0xcbf29ce484222325ULL;
  auto bytes = [&](const void* data, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001b3ULL;
  };
  auto number = [&](int v) { bytes(&v, sizeof v); };
  auto text = [&](const std::string& t) {
    number(int(t.size()));
    bytes(t.data(), t.size());
  };
  number(r.GetModelNumber());
  text(r.GetChainID());
  number(r.GetFragmentNumber() > 0 ? r.GetFragmentNumber() : 0);
  text(r.GetEntityID());
  number(r.GetResidueNumber());
  number(r.GetInsertCode());
  text(r.GetName());
  return h;
}

// The order within one residue: standard atoms, heavy atoms, name, alternate location.
struct Member {
  uint64_t name;
  bool het, hydrogen;
  unsigned char altloc;
  const OrderKey* key;
  bool operator<(const Member& o) const {
    if (het != o.het) return !het;
    if (hydrogen != o.hydrogen) return !hydrogen;
    if (name != o.name) return name < o.name;
    return altloc < o.altloc;
  }
};

// The merge sort's order found residue by residue: atoms grouped by residue, the residues
// ordered once each, and atoms compared only with those of their own residue. Where fragment
// numbers of records mix signs the order is no strict weak one and only the merge sort defines
// it: false then, the keys untouched (so too, for simplicity, when two residues share a hash).
bool OrderByResidue(std::vector<OrderKey>& keys) {
  const size_t none = keys.size();
  std::vector<size_t> groupOf(keys.size(), none);
  std::vector<const KxResidue*> groups;  // the first record of each residue
  std::unordered_map<uint64_t, size_t> known;
  bool positive = false, other = false;
  const KxResidue* last = nullptr;
  size_t lastGroup = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const KxResidue* r = keys[i].residue;
    if (!r) continue;
    (r->GetFragmentNumber() > 0 ? positive : other) = true;
    // The atoms of one residue mostly follow each other: the hash is asked at each change.
    if (!last || !KxSameResidue(*r, *last)) {
      const auto found = known.emplace(ResidueHash(*r), groups.size());
      if (found.second)
        groups.push_back(r);
      else if (!KxSameResidue(*r, *groups[found.first->second]))
        return false;
      lastGroup = found.first->second;
      last = r;
    }
    groupOf[i] = lastGroup;
  }
  if (positive && other) return false;

  // Records mostly come in residue order already.
  std::vector<size_t> order(groups.size());
  std::iota(order.begin(), order.end(), size_t(0));
  auto residueLess = [&](size_t a, size_t b) { return KxResidueLess(*groups[a], *groups[b]); };
  if (!std::is_sorted(order.begin(), order.end(), residueLess)) std::sort(order.begin(), order.end(), residueLess);

  // Members placed residue by residue in atom order (a counting sort), then ordered within.
  std::vector<size_t> begin(groups.size() + 1, 0), rank(groups.size());
  for (size_t k = 0; k < order.size(); ++k) rank[order[k]] = k;
  for (size_t g : groupOf)
    if (g != none) ++begin[rank[g] + 1];
  for (size_t k = 0; k < groups.size(); ++k) begin[k + 1] += begin[k];
  std::vector<unsigned> residueIndex(groups.size());
  for (size_t g = 0; g < groups.size(); ++g) residueIndex[g] = KxGetResidueIndex(groups[g]->GetName().c_str());
  std::vector<Member> members(begin.back());
  std::vector<size_t> next(begin.begin(), begin.end() - 1);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (groupOf[i] == none) continue;
    const KxResidue& r = *keys[i].residue;
    char formed[5];
    Form(keys[i].name, formed);
    members[next[rank[groupOf[i]]]++] = {NameKey(residueIndex[groupOf[i]], formed), r.IsHetAtom(), keys[i].hydrogen,
                                         static_cast<unsigned char>(r.GetAlternateLocation()), &keys[i]};
  }
  for (size_t k = 0; k < groups.size(); ++k) {
    const auto first = members.begin() + std::ptrdiff_t(begin[k]), end = members.begin() + std::ptrdiff_t(begin[k + 1]);
    if (!std::is_sorted(first, end)) std::stable_sort(first, end);
  }

  // Atoms without records last, heavy atoms first.
  std::vector<OrderKey> sorted;
  sorted.reserve(keys.size());
  for (const Member& m : members) sorted.push_back(*m.key);
  for (bool hydrogens : {false, true})
    for (const OrderKey& k : keys)
      if (!k.residue && k.hydrogen == hydrogens) sorted.push_back(k);
  keys.swap(sorted);
  return true;
}

}  // namespace

bool KxPDBAtomOrderLess(const KxAtomBase& a, const KxAtomBase& b) { return Less(KeyOf(a), KeyOf(b)); }

bool KxPDBOrderAtoms(KxMolBase& mol) {
  // A mini molecule cannot reorder its records (its OrderAtoms is fatal); it keeps its order.
  if (mol.IsA(KxMiniMol::KxClassId)) return false;
  std::vector<OrderKey> keys;
  keys.reserve(mol.NumAtoms());
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) keys.push_back(KeyOf(**it));
  // A stable merge sort stays defined although the order is not then a strict weak one.
  if (!OrderByResidue(keys)) KxPlatform::KxMergeSort(keys.data(), keys.size(), sizeof(keys[0]), CompareKeys);
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(keys.size());
  for (const OrderKey& k : keys) atoms.push_back(k.atom);
  mol.OrderAtoms(atoms);
  return true;
}

}  // namespace KxChem
