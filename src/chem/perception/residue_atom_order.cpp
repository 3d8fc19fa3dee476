#include "chem/perception/residue_atom_order.h"

#include "chem/model/atom_base.h"
#include "chem/model/mini_mol.h"
#include "chem/model/mol_base.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "chem/perception/residue_order_lists.h"
#include "chem/perception/residue_prefetch.h"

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

}  // namespace

// The residues of a molecule and the order keys of their atoms, each atom's record and name
// read once; the molecule is large, so nothing after the pass goes back to the atoms.
struct KxPDBOrderKeys::Pass {
  // What the order within a residue reads of one atom, taken in the one pass that reads its
  // record and name: standard atoms, heavy atoms, name, alternate location.
  struct Member {
    uint64_t name;
    uint32_t atom;   // position in the molecule's atom order
    uint32_t group;  // the atom's residue, numbered by first appearance
    bool het, hydrogen;
    unsigned char altloc;
    bool operator<(const Member& o) const {
      if (het != o.het) return !het;
      if (hydrogen != o.hydrogen) return !hydrogen;
      if (name != o.name) return name < o.name;
      return altloc < o.altloc;
    }
  };

  std::vector<KxAtomBase*> atoms;         // the molecule's atom order
  std::vector<Member> members;            // atoms with records, in atom order
  std::vector<uint32_t> looseHeavy, looseHydrogens;  // positions of atoms without records
  std::vector<const KxResidue*> groups;   // the first record of each residue
  // Where fragment numbers of records mix signs the order is no strict weak one and only the
  // merge sort defines it; so too, for simplicity, where two residues share a hash.
  bool mergeSortOnly = false;

  std::unordered_map<uint64_t, uint32_t> known;
  std::vector<unsigned> residueIndex;
  bool positive = false, other = false;
  const KxResidue* last = nullptr;
  uint32_t group = 0;

  void Add(KxAtomBase& atom, const KxResidue* r, const char* name) {
    const uint32_t position = uint32_t(atoms.size());
    atoms.push_back(&atom);
    const bool hydrogen = atom.GetAtomicNum() == 1;
    if (!r) {
      (hydrogen ? looseHydrogens : looseHeavy).push_back(position);
      return;
    }
    (r->GetFragmentNumber() > 0 ? positive : other) = true;
    mergeSortOnly |= positive && other;
    // The atoms of one residue mostly follow each other: the hash is asked at each change.
    if (!last || !KxSameResidue(*r, *last)) {
      const auto found = known.emplace(ResidueHash(*r), uint32_t(groups.size()));
      if (found.second) {
        groups.push_back(r);
        residueIndex.push_back(KxGetResidueIndex(r->GetName().c_str()));
      } else if (!KxSameResidue(*r, *groups[found.first->second])) {
        mergeSortOnly = true;
      }
      group = found.first->second;
      last = r;
    }
    char formed[5];
    Form(name, formed);
    members.push_back({NameKey(residueIndex[group], formed), position, group, r->IsHetAtom(), hydrogen,
                       static_cast<unsigned char>(r->GetAlternateLocation())});
  }
};

KxPDBOrderKeys::KxPDBOrderKeys(size_t atoms) : m_pass(new Pass) {
  m_pass->atoms.reserve(atoms);
  m_pass->members.reserve(atoms);
}

KxPDBOrderKeys::~KxPDBOrderKeys() = default;

void KxPDBOrderKeys::Add(KxAtomBase& atom, const KxResidue* record, const char* name) {
  m_pass->Add(atom, record, name);
}

namespace {

// A text of up to seven bytes as an integer in the order of the residue texts: the bytes from
// the first, zero padded, then the length (so a prefix comes first). With blankLast the one-space
// text comes after every other. False for longer texts.
bool PackText(const std::string& text, bool blankLast, uint64_t& out) {
  if (blankLast && text == " ") {
    out = UINT64_MAX;
    return true;
  }
  if (text.size() > 7) return false;
  out = 0;
  for (size_t i = 0; i < 7; ++i) out = (out << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  out = (out << 8) | text.size();
  return true;
}

// A residue's place in the residue order as plain numbers, so that ordering many residues reads
// no record. Only where fragment numbers do not mix signs, the order being a strict weak one then.
struct ResidueRank {
  int32_t model;
  uint64_t chain;
  int32_t fragment;  // compared only when positive on both sides, so never where none is
  uint64_t entity;
  int32_t number;
  int32_t icode;     // compared signed
  uint64_t name;
  uint32_t group;
  bool operator<(const ResidueRank& o) const {
    if (model != o.model) return model < o.model;
    if (chain != o.chain) return chain < o.chain;
    if (fragment != o.fragment) return fragment < o.fragment;
    if (entity != o.entity) return entity < o.entity;
    if (number != o.number) return number < o.number;
    if (icode != o.icode) return icode < o.icode;
    return name < o.name;
  }
};

bool RankResidue(const KxResidue& r, uint32_t group, ResidueRank& out) {
  out.model = r.GetModelNumber();
  out.fragment = r.GetFragmentNumber() > 0 ? r.GetFragmentNumber() : 0;
  out.number = r.GetResidueNumber();
  out.icode = static_cast<signed char>(r.GetInsertCode());
  out.group = group;
  return PackText(r.GetChainID(), true, out.chain) && PackText(r.GetEntityID(), true, out.entity) &&
         PackText(r.GetName(), false, out.name);
}

// The residues in the residue order. Records mostly come in that order already; two residues
// never rank equal, as equal ranks would make them one.
std::vector<uint32_t> ResidueOrder(const std::vector<const KxResidue*>& groups) {
  std::vector<uint32_t> order(groups.size());
  std::iota(order.begin(), order.end(), uint32_t(0));
  auto residueLess = [&](uint32_t a, uint32_t b) { return KxResidueLess(*groups[a], *groups[b]); };
  if (std::is_sorted(order.begin(), order.end(), residueLess)) return order;
  std::vector<ResidueRank> ranks(groups.size());
  for (uint32_t g = 0; g < groups.size(); ++g)
    if (!RankResidue(*groups[g], g, ranks[g])) {
      std::sort(order.begin(), order.end(), residueLess);
      return order;
    }
  std::sort(ranks.begin(), ranks.end());
  for (size_t k = 0; k < ranks.size(); ++k) order[k] = ranks[k].group;
  return order;
}

// The merge sort's order found residue by residue: the residues ordered once each, atoms placed
// residue by residue in atom order (a counting sort), then ordered within their residue.
std::vector<KxAtomBase*> OrderByResidue(const KxPDBOrderKeys::Pass& pass) {
  const std::vector<const KxResidue*>& groups = pass.groups;
  const std::vector<uint32_t> order = ResidueOrder(groups);

  std::vector<uint32_t> begin(groups.size() + 1, 0), rank(groups.size());
  for (uint32_t k = 0; k < order.size(); ++k) rank[order[k]] = k;
  for (const auto& m : pass.members) ++begin[rank[m.group] + 1];
  for (size_t k = 0; k < groups.size(); ++k) begin[k + 1] += begin[k];
  std::vector<KxPDBOrderKeys::Pass::Member> placed(pass.members.size());
  std::vector<uint32_t> next(begin.begin(), begin.end() - 1);
  for (const auto& m : pass.members) placed[next[rank[m.group]]++] = m;
  for (size_t k = 0; k < groups.size(); ++k) {
    const auto first = placed.begin() + std::ptrdiff_t(begin[k]), end = placed.begin() + std::ptrdiff_t(begin[k + 1]);
    if (!std::is_sorted(first, end)) std::stable_sort(first, end);
  }

  // Atoms without records last, heavy atoms first.
  std::vector<KxAtomBase*> sorted;
  sorted.reserve(pass.atoms.size());
  for (const auto& m : placed) sorted.push_back(pass.atoms[m.atom]);
  for (const std::vector<uint32_t>* loose : {&pass.looseHeavy, &pass.looseHydrogens})
    for (uint32_t position : *loose) sorted.push_back(pass.atoms[position]);
  return sorted;
}

}  // namespace

bool KxPDBAtomOrderLess(const KxAtomBase& a, const KxAtomBase& b) { return Less(KeyOf(a), KeyOf(b)); }

bool KxPDBOrderAtoms(KxMolBase& mol) {
  // A mini molecule cannot reorder its records (its OrderAtoms is fatal); it keeps its order.
  if (mol.IsA(KxMiniMol::KxClassId)) return false;
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(mol.NumAtoms());
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
  KxPDBOrderKeys keys(atoms.size());
  KxForEachAtomPrefetched(atoms, [&](KxAtomBase* atom) { keys.Add(*atom, KxFindAtomResidue(*atom), atom->GetName()); });
  return KxPDBOrderAtoms(mol, keys);
}

bool KxPDBOrderAtoms(KxMolBase& mol, const KxPDBOrderKeys& keys) {
  if (mol.IsA(KxMiniMol::KxClassId)) return false;
  const KxPDBOrderKeys::Pass& pass = *keys.m_pass;
  if (!pass.mergeSortOnly) {
    mol.OrderAtoms(OrderByResidue(pass));
    return true;
  }
  // A stable merge sort stays defined although the order is not then a strict weak one.
  std::vector<OrderKey> merged;
  merged.reserve(pass.atoms.size());
  for (const KxAtomBase* atom : pass.atoms) merged.push_back(KeyOf(*atom));
  KxPlatform::KxMergeSort(merged.data(), merged.size(), sizeof(merged[0]), CompareKeys);
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(merged.size());
  for (const OrderKey& k : merged) atoms.push_back(k.atom);
  mol.OrderAtoms(atoms);
  return true;
}

}  // namespace KxChem
