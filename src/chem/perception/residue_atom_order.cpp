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
  uint32_t run;  // not compared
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

bool RankResidue(const KxResidue& r, uint32_t run, ResidueRank& out) {
  out.model = r.GetModelNumber();
  out.fragment = r.GetFragmentNumber() > 0 ? r.GetFragmentNumber() : 0;
  out.number = r.GetResidueNumber();
  out.icode = static_cast<signed char>(r.GetInsertCode());
  out.run = run;
  return PackText(r.GetChainID(), true, out.chain) && PackText(r.GetEntityID(), true, out.entity) &&
         PackText(r.GetName(), false, out.name);
}

}  // namespace

// The residues of a molecule and the order keys of their atoms, each atom's record and name
// read once; the molecule is large, so nothing after the pass goes back to the atoms.
struct KxPDBOrderKeys::Pass {
  // What the order within a residue reads of one atom, taken in the one pass that reads its
  // record and name: standard atoms, heavy atoms, name, alternate location, packed in that
  // order of significance into one key (name keys take fewer than 42 bits).
  struct Member {
    uint64_t key;
    uint32_t atom;   // position in the molecule's atom order
    uint32_t run;    // the run of atoms of one residue the atom is in
    static uint64_t Key(bool het, bool hydrogen, uint64_t name, unsigned char altloc) {
      return (uint64_t(het) << 63) | (uint64_t(hydrogen) << 62) | (name << 8) | altloc;
    }
    bool operator<(const Member& o) const { return key < o.key; }
  };

  std::vector<KxAtomBase*> atoms;         // the molecule's atom order
  std::vector<Member> members;            // atoms with records, in atom order
  std::vector<uint32_t> looseHeavy, looseHydrogens;  // positions of atoms without records
  // Runs of atoms of one residue, each run's first record and rank, taken while the record is
  // at hand. A residue met again after others makes a run of its own: the order, where it ranks
  // the runs, makes them one residue again.
  std::vector<const KxResidue*> runs;
  std::vector<ResidueRank> ranks;
  std::vector<unsigned> residueIndex;
  // Where fragment numbers of records mix signs the order is no strict weak one and only the
  // merge sort defines it; so too, for simplicity, where a residue has no rank.
  bool mergeSortOnly = false;

  bool positive = false, other = false;
  const KxResidue* last = nullptr;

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
    if (!last || !KxSameResidue(*r, *last)) {
      ResidueRank rank;
      if (RankResidue(*r, uint32_t(runs.size()), rank))
        ranks.push_back(rank);
      else
        mergeSortOnly = true;
      runs.push_back(r);
      residueIndex.push_back(KxGetResidueIndex(r->GetName().c_str()));
      last = r;
    }
    const uint32_t run = uint32_t(runs.size() - 1);
    char formed[5];
    Form(name, formed);
    const uint64_t key = Member::Key(r->IsHetAtom(), hydrogen, NameKey(residueIndex[run], formed),
                                     static_cast<unsigned char>(r->GetAlternateLocation()));
    members.push_back({key, position, run});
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

// The place of each run's residue in the residue order, and the number of residues. Records
// mostly come in that order already, each residue in one run; runs that rank equal are one
// residue, the order being a strict weak one here.
uint32_t ResidueSlots(const KxPDBOrderKeys::Pass& pass, std::vector<uint32_t>& slot) {
  const std::vector<ResidueRank>& ranks = pass.ranks;
  slot.resize(ranks.size());
  auto notBefore = [](const ResidueRank& a, const ResidueRank& b) { return !(a < b); };
  if (std::adjacent_find(ranks.begin(), ranks.end(), notBefore) == ranks.end()) {
    std::iota(slot.begin(), slot.end(), uint32_t(0));
    return uint32_t(ranks.size());
  }
  std::vector<ResidueRank> sorted(ranks);
  std::sort(sorted.begin(), sorted.end(), [](const ResidueRank& a, const ResidueRank& b) {
    return a < b || (!(b < a) && a.run < b.run);
  });
  uint32_t residues = 0;
  for (size_t k = 0; k < sorted.size(); ++k) {
    if (k == 0 || sorted[k - 1] < sorted[k]) ++residues;
    slot[sorted[k].run] = residues - 1;
  }
  return residues;
}

// The merge sort's order found residue by residue: the residues ordered once each, atoms placed
// residue by residue in atom order (a counting sort), then ordered within their residue.
std::vector<KxAtomBase*> OrderByResidue(const KxPDBOrderKeys::Pass& pass) {
  std::vector<uint32_t> slot;
  const uint32_t residues = ResidueSlots(pass, slot);

  std::vector<uint32_t> begin(residues + 1, 0);
  for (const auto& m : pass.members) ++begin[slot[m.run] + 1];
  for (size_t k = 0; k < residues; ++k) begin[k + 1] += begin[k];
  std::vector<KxPDBOrderKeys::Pass::Member> placed(pass.members.size());
  std::vector<uint32_t> next(begin.begin(), begin.end() - 1);
  for (const auto& m : pass.members) placed[next[slot[m.run]]++] = m;
  for (size_t k = 0; k < residues; ++k) {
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
