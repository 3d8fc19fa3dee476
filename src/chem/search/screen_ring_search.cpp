#include "chem/search/screen_ring_search.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "chem/model/atom_bond_set.h"
#include "chem/model/chem_predicates.h"
#include "chem/model/query_mol.h"
#include "chem/perception/ring_predicates.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/match.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_predicates.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_ring_cycles.h"
#include "chem/search/sub_search.h"
#include "system/cache_iters.h"
#include "system/cell_alloc.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;
constexpr int kSearchCount = KxScreenMaxRingSize - KxScreenMinRingSize + 1;

std::unique_ptr<KxSubSearch> MakeCycleSearch(int n) {
  std::string smarts = "*1";
  for (int i = 1; i < n; ++i) smarts += "~*";
  smarts += "~1";
  auto search = std::make_unique<KxSubSearch>(smarts.c_str());
  search->SetMaxMatches(KxScreenMaxRings);
  search->SetMaxPlacements(KxScreenRingPlacementCap);
  // Hydrogens never lie on a ring: the target's hydrogen forms cannot change what is found.
  search->SetHydrogenHints(false);
  return search;
}

// The searches by size, each built on its first ask (thread-safe): a molecule whose rings the
// cycle walk answers needs only the smallest, for its tests.
struct CycleSearchSlots {
  std::array<std::once_flag, kSearchCount> built;
  std::array<std::unique_ptr<KxSubSearch>, kSearchCount> searches;
};

CycleSearchSlots& CycleSearches() {
  static CycleSearchSlots slots;
  return slots;
}

// The rings of one size as a search found them; everyCycle when they are known to be every cycle
// of that size once (from the cycle walk).
struct RingList {
  std::vector<std::unique_ptr<KxAtomBondSet>> rings;
  bool cut = false;
  bool everyCycle = false;
};

// The atoms and bonds KxScreenCollectRingsOfSize marked for one size.
struct RingMarks {
  std::vector<bool> atoms;
  std::vector<bool> bonds;
  bool any = false;
};

RingList SearchRings(const KxMolBase& mol, int n) {
  RingList list;
  const KxSubSearch* search = KxScreenGetRingSearch(n);
  if (!search) return list;
  bool capped = false;
  for (KxIter<KxMatchBase> m(search->Match(mol, true, &capped)); m; ++m)
    list.rings.push_back(std::make_unique<KxAtomBondSet>(m->GetTargetAtoms(), m->GetTargetBonds()));
  list.cut = capped || list.rings.size() >= KxScreenMaxRings;
  return list;
}

}  // namespace

namespace {

// The kept answers by key, in an open table (a power of two of slots, at most half full) whose
// keys lie length first in one array: a screen asks thousands of them per molecule.
class AnswerTable {
 public:
  // The answer kept for key, or null.
  const bool* Find(const std::vector<unsigned>& key) const {
    if (m_slots.empty()) return nullptr;
    const uint64_t hash = Hash(key);
    for (size_t i = size_t(hash) & (m_slots.size() - 1); m_slots[i].at != 0; i = (i + 1) & (m_slots.size() - 1))
      if (m_slots[i].hash == hash && Equal(m_slots[i].at - 1, key)) return &m_slots[i].answer;
    return nullptr;
  }
  // Keeps answer for a key not kept yet.
  void Add(const std::vector<unsigned>& key, bool answer) {
    if (2 * (m_count + 1) > m_slots.size()) Grow();
    const uint64_t hash = Hash(key);
    size_t i = size_t(hash) & (m_slots.size() - 1);
    while (m_slots[i].at != 0) i = (i + 1) & (m_slots.size() - 1);
    m_slots[i] = {hash, m_keys.size() + 1, answer};
    m_keys.push_back(static_cast<unsigned>(key.size()));
    m_keys.insert(m_keys.end(), key.begin(), key.end());
    ++m_count;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    size_t at = 0;  // offset + 1 of the key's length in m_keys, 0 when free
    bool answer = false;
  };

  static uint64_t Hash(const std::vector<unsigned>& key) {
    uint64_t h = 1469598103934665603ull ^ key.size();
    for (const unsigned k : key) h = (h ^ k) * 1099511628211ull;
    return h ^ (h >> 29);
  }
  bool Equal(size_t at, const std::vector<unsigned>& key) const {
    return m_keys[at] == key.size() && std::equal(key.begin(), key.end(), m_keys.begin() + ptrdiff_t(at + 1));
  }
  void Grow() {
    std::vector<Slot> grown(m_slots.empty() ? 64 : 2 * m_slots.size());
    for (const Slot& slot : m_slots) {
      if (slot.at == 0) continue;
      size_t j = size_t(slot.hash) & (grown.size() - 1);
      while (grown[j].at != 0) j = (j + 1) & (grown.size() - 1);
      grown[j] = slot;
    }
    m_slots.swap(grown);
  }

  std::vector<Slot> m_slots;
  std::vector<unsigned> m_keys;
  size_t m_count = 0;
};

}  // namespace

struct KxScreenRingScope::Memory {
  const KxMolBase* mol;
  Memory* outer;
  std::map<int, RingList> rings;
  std::map<int, RingMarks> marks;
  AnswerTable answers;
  // Ring sizes 3 to 31 by atom index: which have been asked, and the answers.
  std::vector<uint32_t> sizesAsked, sizesOn;
  // The sizes up to kSizesAtOnce of every atom, found together on the first ask of one of them;
  // sizesTried tells whether that was done and sizesAtOnce holds them when it succeeded.
  bool sizesTried = false;
  std::vector<uint32_t> sizesAtOnce;
  // The cycle walk answering for the searches on a molecule, made on the first ask.
  bool walkTried = false;
  std::unique_ptr<KxScreenCycleWalk> walk;
  // The ring atoms of mol, -1 until asked.
  int64_t ringAtoms = -1;
};

namespace {

thread_local KxScreenRingScope::Memory* t_innermost = nullptr;

KxScreenRingScope::Memory* MemoryOf(const KxMolBase& mol) {
  for (KxScreenRingScope::Memory* m = t_innermost; m; m = m->outer)
    if (m->mol == &mol) return m;
  return nullptr;
}

// The screen patterns ask ring sizes 3 to 10, most atoms several of them: those are found for the
// whole molecule at once, from the kept rings where the cycle walk answers, else in one walk of
// their own. Its step budget per atom is well above what the walks per atom
// and size take on ring systems of a few fused rings; a denser system falls back to them.
constexpr unsigned kSizesAtOnce = 10;
constexpr size_t kSizesAtOnceSteps = 256;

// The cycle walk of the memory's molecule, made on the first ask; null on a query's graph, whose
// searches are kept.
const KxScreenCycleWalk* CycleWalk(KxScreenRingScope::Memory& memory) {
  if (!memory.walkTried) {
    memory.walkTried = true;
    const KxMatchTargetView* view = KxFindMatchTargetView(*memory.mol);
    if (view && !memory.mol->IsA(KxQMolBase::KxClassId)) {
      const KxExprBase *atomTest = nullptr, *bondTest = nullptr;
      KxScreenRingSearchTests(atomTest, bondTest);
      memory.walk = std::make_unique<KxScreenCycleWalk>(*view, atomTest, bondTest);
    }
  }
  return memory.walk.get();
}

// The walk of the memory's molecule where it answers for n atoms, else null.
const KxScreenCycleWalk* WalkFor(KxScreenRingScope::Memory& memory, int n) {
  const KxScreenCycleWalk* walk = CycleWalk(memory);
  return walk && walk->Answers(n) ? walk : nullptr;
}

RingList WalkRings(const KxScreenCycleWalk& walk, int n) {
  RingList list;
  walk.Collect(n, KxScreenMaxRings, list.rings, list.cut, &list.everyCycle);
  return list;
}

// The n-rings of mol: those its scope keeps (searched there on the first ask, unless it has
// none), else searched now into fresh.
const RingList& FindRings(const KxMolBase& mol, int n, RingList& fresh) {
  KxScreenRingScope::Memory* memory = MemoryOf(mol);
  if (!memory) {
    fresh = SearchRings(mol, n);
    return fresh;
  }
  auto found = memory->rings.find(n);
  if (found == memory->rings.end()) {
    const KxScreenCycleWalk* walk = WalkFor(*memory, n);
    found = memory->rings.emplace(n, walk ? WalkRings(*walk, n) : SearchRings(mol, n)).first;
  }
  return found->second;
}

// KxAtomRingSizesUpTo's answer from the rings the walk keeps, where it walks the flagged ring
// bonds (their cycles are then the cycles that function walks) and answers uncut for each size.
bool SizesFromRings(KxScreenRingScope::Memory& memory, std::vector<uint32_t>& sizes) {
  const KxScreenCycleWalk* walk = CycleWalk(memory);
  if (!walk || !walk->WalksFlaggedRingBonds()) return false;
  for (int n = KxScreenMinRingSize; n <= int(kSizesAtOnce); ++n)
    if (!walk->Answers(n)) return false;
  sizes.assign(memory.mol->GetMaxAtomIdx(), 0);
  for (int n = KxScreenMinRingSize; n <= int(kSizesAtOnce); ++n) {
    RingList fresh;
    const RingList& list = FindRings(*memory.mol, n, fresh);
    if (list.cut) return false;
    for (const auto& ring : list.rings)
      for (const KxAtomBase* atom : ring->GetAtomVector()) sizes[atom->GetIdx()] |= uint32_t{1} << n;
  }
  return true;
}

// The ring sizes up to kSizesAtOnce of every atom of the memory's molecule, found on the first
// ask; null when the walk gave up.
const std::vector<uint32_t>* SizesAtOnce(KxScreenRingScope::Memory& memory) {
  if (!memory.sizesTried) {
    memory.sizesTried = true;
    const KxMolBase& mol = *memory.mol;
    if (!SizesFromRings(memory, memory.sizesAtOnce))
      KxAtomRingSizesUpTo(mol, kSizesAtOnce, kSizesAtOnceSteps * (size_t{mol.NumAtoms()} + 16), memory.sizesAtOnce);
  }
  return memory.sizesAtOnce.empty() ? nullptr : &memory.sizesAtOnce;
}

// The rings a scope keeps, read in place: as the pointers a snapshot would copy, they serve while
// the scope lives.
class KeptRingsIter : public KxSystem::KxOffsetIterBase<KxAtomBondSet> {
  KX_CELL_ALLOCATED(KeptRingsIter, 24)
 public:
  explicit KeptRingsIter(const std::vector<std::unique_ptr<KxAtomBondSet>>& rings, unsigned index = 0)
      : KxOffsetIterBase<KxAtomBondSet>(index), m_rings(&rings) {}

  KxIterBase<KxAtomBondSet>* CreateCopy() const override { return new KeptRingsIter(*m_rings, m_index); }
  KxIterBase<KxAtomBondSet>& ToLast() override {
    m_index = unsigned(m_rings->size()) - 1u;
    return *this;
  }
  KxAtomBondSet& operator*() const override { return *(*m_rings)[m_index]; }
  KxAtomBondSet* operator->() const override { return (*m_rings)[m_index].get(); }
  bool IsValid() const override { return m_index < m_rings->size(); }

 private:
  const std::vector<std::unique_ptr<KxAtomBondSet>>* m_rings;
};

// Every ring passes.
struct EveryRing {
  bool operator()(const KxAtomBondSet&) const { return true; }
};

// An iterator over the n-rings that pass; it owns them unless a scope keeps them.
template <class Pass>
KxIterBase<KxAtomBondSet>* RingIterator(const KxMolBase& mol, int n, bool* cut, Pass pass) {
  RingList fresh;
  const RingList& list = FindRings(mol, n, fresh);
  if (cut) *cut = list.cut;
  if constexpr (std::is_same_v<Pass, EveryRing>) {
    if (&list != &fresh) return new KeptRingsIter(list.rings);
  }
  std::vector<KxAtomBondSet*> kept;
  kept.reserve(list.rings.size());
  if (&list == &fresh) {
    for (auto& ring : fresh.rings)
      if (pass(*ring)) kept.push_back(ring.release());
    return new KxSystem::KxVectorOwnedPtrIter<KxAtomBondSet>(std::move(kept));
  }
  for (const auto& ring : list.rings)
    if (pass(*ring)) kept.push_back(ring.get());
  return new KxSystem::KxVectorPtrCacheIter<KxAtomBondSet>(std::move(kept));
}

// Bond orders 1 and 2 taking turns all the way round.
bool Alternates(const std::vector<KxBondBase*>& bonds) {
  for (size_t i = 0; i < bonds.size(); ++i) {
    const unsigned order = bonds[i]->GetOrder();
    const unsigned prev = bonds[(i + bonds.size() - 1) % bonds.size()]->GetOrder();
    if ((order != 1 && order != 2) || order + prev != 3) return false;
  }
  return true;
}

bool IsMDLAromaticSixRing(const KxAtomBondSet& ring) {
  if (Alternates(ring.GetBondVector())) return true;
  const KxIsAromaticBond aromatic;
  const unsigned nAromatic = ring.NumBonds(aromatic);
  const unsigned nAromaticOrSingle = ring.NumBonds(KxSystem::KxOr<KxBondBase>(aromatic, KxHasOrder(1)));
  const unsigned nAromaticOrDouble = ring.NumBonds(KxSystem::KxOr<KxBondBase>(aromatic, KxHasOrder(2)));
  return nAromatic > 0 && nAromaticOrDouble > 0 && nAromaticOrSingle >= 3;
}

bool IsQueryAromaticRing(const KxAtomBondSet& ring, int n, int screenType) {
  if (screenType == 1 || screenType == 3) {
    for (const KxAtomBase* atom : ring.GetAtomVector()) {
      bool aromatic = false;
      if (KxExprAnalyzeAromatic(KxQueryAtomTree(*atom), aromatic) != KxExprTriState::True || !aromatic) return false;
    }
    return true;
  }
  if (screenType != 2) return false;
  int forced = 0, open = 0;
  for (const KxBondBase* bond : ring.GetBondVector()) {
    bool aromatic = false;
    const KxExprTriState answer = KxExprAnalyzeAromatic(KxQueryBondTree(*bond), aromatic);
    if (answer == KxExprTriState::True && aromatic) ++forced;
    else if (answer == KxExprTriState::Unknown && aromatic && n == 6) ++open;
  }
  return n == forced + open || n == forced + 1;
}

}  // namespace

unsigned KxScreenCountRingAtoms(const KxMolBase& mol) {
  KxScreenRingScope::Memory* memory = MemoryOf(mol);
  if (!memory) return KxCountAtoms(mol, KxAtomIsInRing());
  if (memory->ringAtoms < 0) memory->ringAtoms = int64_t(KxCountAtoms(mol, KxAtomIsInRing()));
  return unsigned(memory->ringAtoms);
}

const std::vector<std::unique_ptr<KxAtomBondSet>>* KxScreenEveryCycleOnce(const KxMolBase& mol, int n) {
  KxScreenRingScope::Memory* memory = MemoryOf(mol);
  if (!memory || n < KxScreenMinRingSize || n > KxScreenMaxRingSize) return nullptr;
  RingList fresh;
  const RingList& list = FindRings(mol, n, fresh);
  return list.everyCycle ? &list.rings : nullptr;
}

const KxScreenCycleWalk* KxScreenFindCycleWalk(const KxMolBase& mol) {
  KxScreenRingScope::Memory* memory = MemoryOf(mol);
  return memory ? CycleWalk(*memory) : nullptr;
}

KxScreenRingScope::KxScreenRingScope(const KxMolBase& mol) {
  // The innermost scope on the same molecule serves this one: what it keeps is the molecule's,
  // whichever screen asked. Not on a grid-shaped molecule, whose cycle searches warn each time they
  // run, so that each screen warns as it does alone.
  if (t_innermost && t_innermost->mol == &mol) {
    const KxMatchTargetView* view = KxFindMatchTargetView(mol);
    if (view && !view->IsGridShaped()) return;
  }
  m_memory.reset(new Memory{&mol, t_innermost, {}, {}, {}, {}, {}, false, {}, false, {}, -1});
  m_targets = std::make_unique<KxMatchTargetScope>(mol);
  t_innermost = m_memory.get();
}

KxScreenRingScope::~KxScreenRingScope() {
  if (m_memory) t_innermost = m_memory->outer;
}

bool KxScreenRingScopeAnswer(const KxMolBase& mol, const std::vector<unsigned>& key,
                             const std::function<bool()>& answer) {
  KxScreenRingScope::Memory* memory = MemoryOf(mol);
  if (!memory) return answer();
  if (const bool* kept = memory->answers.Find(key)) return *kept;
  const bool value = answer();
  // The answer may have asked and kept others (the table may have grown), and this key too.
  if (!memory->answers.Find(key)) memory->answers.Add(key, value);
  return value;
}

bool KxScreenAtomIsInRingSize(const KxAtomBase& atom, unsigned size) {
  const KxMolBase* mol = atom.GetParent();
  KxScreenRingScope::Memory* memory = t_innermost && mol && size < 32 ? MemoryOf(*mol) : nullptr;
  if (!memory) return KxAtomIsInRingSize(atom, size);
  const unsigned idx = atom.GetIdx();
  if (size <= kSizesAtOnce)
    if (const std::vector<uint32_t>* sizes = SizesAtOnce(*memory); sizes && idx < sizes->size())
      return ((*sizes)[idx] >> size & 1) != 0;
  if (idx >= memory->sizesAsked.size()) {
    memory->sizesAsked.resize(std::max<size_t>(idx, mol->GetMaxAtomIdx()) + 1, 0);
    memory->sizesOn.resize(memory->sizesAsked.size(), 0);
  }
  const uint32_t bit = uint32_t{1} << size;
  if (!(memory->sizesAsked[idx] & bit)) {
    memory->sizesAsked[idx] |= bit;
    if (KxAtomIsInRingSize(atom, size)) memory->sizesOn[idx] |= bit;
  }
  return (memory->sizesOn[idx] & bit) != 0;
}

const KxSubSearch* KxScreenGetRingSearch(int n) {
  if (n < KxScreenMinRingSize || n > KxScreenMaxRingSize) return nullptr;
  CycleSearchSlots& slots = CycleSearches();
  const size_t i = size_t(n - KxScreenMinRingSize);
  std::call_once(slots.built[i], [&] { slots.searches[i] = MakeCycleSearch(n); });
  return slots.searches[i].get();
}

void KxScreenRingSearchTests(const KxExprBase*& atomTest, const KxExprBase*& bondTest) {
  const KxQMolBase& pattern = KxScreenGetRingSearch(KxScreenMinRingSize)->GetPattern();
  KxIter<KxQAtomBase> atom(pattern.GetQAtoms());
  KxIter<KxQBondBase> bond(pattern.GetQBonds());
  atomTest = atom ? atom->GetExpr() : nullptr;
  bondTest = bond ? bond->GetExpr() : nullptr;
}

KxIterBase<KxAtomBondSet>* KxScreenRingIterator(const KxMolBase& mol, int n, bool* cut) {
  return RingIterator(mol, n, cut, EveryRing());
}

KxIterBase<KxAtomBondSet>* KxScreenAromaticRingIterator(const KxMolBase& mol, int n, int screenType, bool* cut) {
  return RingIterator(mol, n, cut, [&](const KxAtomBondSet& ring) {
    if (ring.NumAtoms(KxIsAromaticAtom()) == static_cast<unsigned>(n)) return true;
    return n == 6 && screenType == 2 && IsMDLAromaticSixRing(ring);
  });
}

KxIterBase<KxAtomBondSet>* KxScreenQueryAromaticRingIterator(const KxQMolBase& query, int n, int screenType,
                                                             bool* cut) {
  return RingIterator(query, n, cut, [&](const KxAtomBondSet& ring) { return IsQueryAromaticRing(ring, n, screenType); });
}

namespace {

// sizes, when given, are the molecule's ring sizes by atom (SizesAtOnce) and n at most
// kSizesAtOnce: an atom without an n-ring there has none for KxAtomGetRing to find either.
bool MarkRings(const KxMolBase& mol, int n, std::vector<bool>& atomMarks, std::vector<bool>& bondMarks,
               const std::vector<uint32_t>* sizes = nullptr) {
  atomMarks.assign(mol.GetMaxAtomIdx(), false);
  bondMarks.assign(mol.GetMaxBondIdx(), false);
  if (n < KxScreenMinRingSize) return false;
  bool any = false;
  std::vector<KxAtomBase*> ring;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    if (!a->IsInRing()) continue;
    const unsigned idx = a->GetIdx();
    if (atomMarks[idx] || (sizes && idx < sizes->size() && !((*sizes)[idx] >> n & 1))) continue;
    if (!KxAtomGetRing(*a, static_cast<unsigned>(n), ring)) continue;
    for (size_t i = 0; i < ring.size(); ++i) {
      atomMarks[ring[i]->GetIdx()] = true;
      if (const KxBondBase* bond = ring[i]->GetBond(ring[(i + 1) % ring.size()])) bondMarks[bond->GetIdx()] = true;
    }
    any = true;
  }
  return any;
}

}  // namespace

bool KxScreenCollectRingsOfSize(const KxMolBase& mol, int n, std::vector<bool>& atomMarks,
                                std::vector<bool>& bondMarks) {
  KxScreenRingScope::Memory* memory = MemoryOf(mol);
  if (!memory) return MarkRings(mol, n, atomMarks, bondMarks);
  auto found = memory->marks.find(n);
  if (found == memory->marks.end()) {
    RingMarks marks;
    const std::vector<uint32_t>* sizes = n <= int(kSizesAtOnce) ? SizesAtOnce(*memory) : nullptr;
    marks.any = MarkRings(mol, n, marks.atoms, marks.bonds, sizes);
    found = memory->marks.emplace(n, std::move(marks)).first;
  }
  atomMarks = found->second.atoms;
  bondMarks = found->second.bonds;
  return found->second.any;
}

namespace {

// The atom marks of MarkRings without going round rings: where the cycle walk's graph is the
// flagged ring bonds, every atom such a ring reaches is a flagged atom on an n-cycle, and each
// such atom is marked, so the marks are the atoms on n-cycles (the ring sizes found at once, or
// the atoms of the kept n-rings). False where that does not hold.
bool MarkAtomsOnCycles(KxScreenRingScope::Memory& memory, int n, std::vector<bool>& atomMarks, bool& any) {
  const KxScreenCycleWalk* walk = CycleWalk(memory);
  if (!walk || !walk->WalksFlaggedRingBonds() || n < KxScreenMinRingSize || n > KxScreenMaxRingSize) return false;
  atomMarks.assign(memory.mol->GetMaxAtomIdx(), false);
  any = false;
  if (n <= int(kSizesAtOnce)) {
    const std::vector<uint32_t>* sizes = SizesAtOnce(memory);
    if (!sizes) return false;
    for (size_t i = 0; i < sizes->size() && i < atomMarks.size(); ++i)
      if ((*sizes)[i] >> n & 1) atomMarks[i] = any = true;
    return true;
  }
  if (!walk->Answers(n)) return false;
  RingList fresh;
  const RingList& list = FindRings(*memory.mol, n, fresh);
  if (list.cut) return false;
  for (const auto& ring : list.rings)
    for (const KxAtomBase* atom : ring->GetAtomVector()) atomMarks[atom->GetIdx()] = any = true;
  return true;
}

}  // namespace

bool KxScreenMarkRingsOfSize(const KxMolBase& mol, int n, std::vector<bool>& atomMarks) {
  KxScreenRingScope::Memory* memory = MemoryOf(mol);
  bool any = false;
  if (memory && !memory->marks.count(n) && MarkAtomsOnCycles(*memory, n, atomMarks, any)) return any;
  std::vector<bool> bondMarks;
  return KxScreenCollectRingsOfSize(mol, n, atomMarks, bondMarks);
}

bool KxScreenHasRingSystemSizes(const KxMolBase& mol, unsigned systemCount, const std::vector<unsigned>& systems,
                                const std::vector<int>& sizes) {
  if (systemCount == 0 || sizes.empty()) return false;
  const int smallest = *std::min_element(sizes.begin(), sizes.end());
  if (KxScreenCountRingAtoms(mol) < static_cast<unsigned>(std::max(smallest, 0))) return false;
  // One pass over the atoms rather than one per system: proteins have thousands of systems.
  std::vector<unsigned> systemSizes(systemCount + 1, 0);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    const unsigned idx = a->GetIdx();
    if (idx < systems.size() && systems[idx] != 0 && systems[idx] <= systemCount) ++systemSizes[systems[idx]];
  }
  const unsigned largest = *std::max_element(systemSizes.begin() + 1, systemSizes.end());
  if (largest < static_cast<unsigned>(std::max(smallest, 0))) return false;
  const bool onQuery = mol.IsA(KxQMolBase::KxClassId);
  for (int d : sizes) {
    if (d < KxScreenMinRingSize || d > KxScreenMaxRingSize || static_cast<unsigned>(d) > largest) continue;
    bool cut = false;
    bool found = false;
    // A kept list answers as the first match would: the search meets rings in the same order.
    KxScreenRingScope::Memory* memory = MemoryOf(mol);
    const RingList* kept = nullptr;
    if (memory)
      if (const auto it = memory->rings.find(d); it != memory->rings.end()) kept = &it->second;
    if (kept) {
      found = !kept->rings.empty();
      cut = kept->cut;
    } else if (const KxScreenCycleWalk* walk = memory ? WalkFor(*memory, d) : nullptr) {
      found = walk->HasCycle(d);
    } else {
      found = KxScreenGetRingSearch(d)->SingleMatch(mol, &cut);
    }
    if (found || (cut && !onQuery)) return true;
  }
  return false;
}

}  // namespace KxChem
