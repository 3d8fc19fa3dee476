#include "chem/search/screen_pattern.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/query_mol.h"
#include "chem/model/query_mol_handle.h"
#include "chem/search/atom_exprs.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/expr_cast.h"
#include "chem/search/expr_walks.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/match.h"
#include "chem/search/screen.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_ring_shapes.h"
#include "chem/search/screen_tree_pattern.h"
#include "chem/search/screen_walk_pattern.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

// An entry of the pattern registry below: all that patterns of one text share.
struct KxScreenPatternEntry {
  std::unique_ptr<KxSubSearch> search;
  // The pattern's shape; the number of its shape among the distinct shapes of all entries, and
  // the first such entry's shape, which the patterns of all of them read.
  std::unique_ptr<KxScreenGraphShape> shape;
  uint32_t shapeNumber = 0;
  const KxScreenGraphShape* sharedShape = nullptr;
  bool shares = false;
  std::unique_ptr<KxScreenTreePattern> tree;
  std::unique_ptr<KxScreenWalkPattern> walk;
  std::vector<std::unique_ptr<KxScreenTreePattern>> alternativeTrees;
  std::vector<std::unique_ptr<KxScreenWalkPattern>> alternativeWalks;
  std::vector<const KxScreenAtomTest*> atomTests;
  std::unique_ptr<KxScreenRingShape> shapeOnRings;
  // The entries whose patterns this one contains, then those containing it.
  std::vector<uint32_t> relatives;
  uint16_t subs = 0, supers = 0;
  uint64_t elements[2] = {};
};

namespace {

using KxSystem::KxIter;

constexpr unsigned kScreenMatchLimit = 16384;

std::unique_ptr<KxSubSearch> Compile(const std::string& text) {
  KxNewQMol query(1);
  // The creators pass only texts that parse; one that does not is searched as the parser left
  // it, which it has reported.
  KxParseRegisteredSmarts(*query, text.c_str(), 3);
  KxQMolClearSmallestRingFlags(*query);
  auto search = std::make_unique<KxSubSearch>(*query);
  search->SetMaxMatches(kScreenMatchLimit);
  return search;
}

size_t ScreenPatternAtomCount(const KxSubSearch& search) {
  size_t n = 0;
  for (KxIter<KxAtomBase> a(search.GetPattern().GetAtoms()); a; ++a) ++n;
  return n;
}

// One search per distinct atom text of all patterns, numbered in order of first use. Patterns
// keep pointers to the searches, so they are never freed; patterns may be made on any thread.
struct ScreenAtomTests {
  std::mutex lock;
  std::map<std::string, uint32_t> numbers;
  std::deque<KxScreenAtomTest> tests;
};

// The ring sizes of a tree that only asks for some ring of one of them ("[r3,r4,r7,r8]"), else
// false.
bool OnlyRingSizes(const KxExprBase* expr, std::vector<int32_t>& sizes) {
  if (const auto* size = KxExprAs<KxSizeExpr>(expr)) {
    if (size->GetSmallestRingOnly() || size->GetSize() < 3) return false;
    sizes.push_back(size->GetSize());
    return true;
  }
  const auto* any = KxExprAs<KxOrExpr>(expr);
  return any && OnlyRingSizes(any->GetLeft(), sizes) && OnlyRingSizes(any->GetRight(), sizes);
}

const KxScreenAtomTest& ScreenAtomTest(const std::string& text) {
  static ScreenAtomTests* const tests = new ScreenAtomTests;
  const std::lock_guard<std::mutex> hold(tests->lock);
  const auto [it, added] = tests->numbers.emplace(text, static_cast<uint32_t>(tests->tests.size()));
  if (added) {
    KxScreenAtomTest test{it->second, Compile(text), {}};
    const KxQMolBase& pattern = test.search->GetPattern();
    KxIter<KxAtomBase> atom(pattern.GetAtoms());
    if (!atom || !OnlyRingSizes(KxQueryAtomTree(**atom), test.ringSizes)) test.ringSizes.clear();
    static_assert(sizeof(test.table) == KxScreenWalkPattern::kAtomWords * sizeof(uint64_t), "one atom table");
    KxIter<KxQAtomBase> alone(pattern.GetQAtoms());
    test.tabled = ScreenPatternAtomCount(*test.search) == 1 &&
                  KxScreenWalkPattern::MakeAtomTable(alone->GetExpr(), 0, test.table);
    tests->tests.push_back(std::move(test));
  }
  return tests->tests[it->second];
}

// Whether some simple cycle of one of the sizes may exist: a cycle lies within one block, a
// block of cycle rank 1 is one cycle of its atom count, and a larger block holds no cycle longer
// than its atoms.
bool RingSizePossible(const KxScreenGraphShape& shape, const std::vector<int32_t>& sizes) {
  for (const KxScreenGraphPart& block : shape.CycleBlocks())
    for (const int32_t size : sizes)
      if (block.rank == 1 ? block.atoms == uint32_t(size) : block.atoms >= uint32_t(size)) return true;
  return false;
}

// Whether a question of the search may warn about a target: it then always searches, so that the
// warnings stay as they were.
bool SearchMayWarnOnTarget(const KxQMolBase& pattern) {
  bool canMatchH = false, demandsH = false;
  for (KxIter<KxAtomBase> a(pattern.GetAtoms()); a; ++a) {
    const KxExprBase* expr = KxQueryAtomTree(**a);
    if (KxExprHasStereo(expr) || KxExprHasHyb(expr)) return true;
    canMatchH |= KxExprCanMatchHydrogen(expr);
    demandsH |= KxExprHasMinHCount(expr);
  }
  for (KxIter<KxBondBase> b(pattern.GetBonds()); b; ++b)
    if (KxExprHasCisTransStereo(KxQueryBondTree(**b))) return true;
  return canMatchH != demandsH;
}

// One entry per distinct pattern text: patterns of one text compile alike and answer alike, so
// they share a compilation, a number (and under a scope their kept answers), and what is read off
// the compiled pattern for a scope's facts (made only for patterns that may not warn, which share
// them): a tree, a walk, the alternatives' walks, the atom tests and a ring shape. An entry with a
// walk also keeps the earlier entries whose patterns its own contains (subs) and those that
// contain it (supers) (KxScreenWalkPattern::Contains): each match of a pattern holds a match of
// each sub, so a sub known to have no match leaves it none, and where it has none it leaves its
// supers none. Each pair of related entries is kept by the later one only, as entries never change
// once made (patterns may be made on any thread and point at them; they are never freed). Matches
// found are not passed on: the patterns that contain others are seldom asked after them.

struct ScreenPatternEntries {
  std::mutex lock;
  std::map<std::string, uint32_t> numbers;
  std::deque<KxScreenPatternEntry> entries;
  // The entries with a walk, by number, side by side for the pairs tried against each new one.
  std::vector<std::pair<uint32_t, const KxScreenWalkPattern*>> walks;
  // The distinct shapes by their degrees and parts, each with its number and owner's shape.
  std::map<std::vector<uint32_t>, std::pair<uint32_t, const KxScreenGraphShape*>> shapes;
};

// The shape's degrees and parts in one list, equal for equal shapes.
std::vector<uint32_t> ShapeKey(const KxScreenGraphShape& shape) {
  std::vector<uint32_t> key{shape.HasShape() ? 1u : 0u, uint32_t(shape.Degrees().size())};
  key.insert(key.end(), shape.Degrees().begin(), shape.Degrees().end());
  for (const auto* parts : {&shape.Components(), &shape.CycleBlocks()}) {
    key.push_back(uint32_t(parts->size()));
    for (const KxScreenGraphPart& part : *parts) key.insert(key.end(), {part.atoms, part.rank});
  }
  return key;
}

// The entries made so far, and their distinct shapes.
std::atomic<uint32_t> g_screenPatternNumbers{0};
std::atomic<uint32_t> g_screenShapeNumbers{0};

// The atom tests of an entry's pattern. An atom of the pattern passes no more target atoms than
// the same atom alone: its place in the pattern only adds conditions. A lone atom is its own
// test, and any atom passes "*".
void AddAtomTests(KxScreenPatternEntry& entry, const std::string& text) {
  std::vector<std::string> atoms;
  if (!KxScreenSplitSmartsAtoms(text, atoms) || atoms.size() < 2 ||
      ScreenPatternAtomCount(*entry.search) != atoms.size())
    return;
  std::sort(atoms.begin(), atoms.end());
  atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
  for (const std::string& atom : atoms) {
    if (atom == "*") continue;
    // A text that does not stand alone as one atom would match nothing and prove nothing.
    const KxScreenAtomTest& test = ScreenAtomTest(atom);
    if (ScreenPatternAtomCount(*test.search) == 1 && !SearchMayWarnOnTarget(test.search->GetPattern()))
      entry.atomTests.push_back(&test);
  }
}

KxScreenPatternEntry MakeEntry(const std::string& text) {
  KxScreenPatternEntry entry;
  entry.search = Compile(text);
  const KxQMolBase& pattern = entry.search->GetPattern();
  entry.shape = std::make_unique<KxScreenGraphShape>(pattern);
  entry.shares = !SearchMayWarnOnTarget(pattern);
  if (!entry.shares) return entry;
  for (KxIter<KxAtomBase> a(pattern.GetAtoms()); a; ++a) {
    int32_t z = 0;
    if (KxExprAnalyzeElement(KxQueryAtomTree(**a), z) == KxExprTriState::True && z > 0 &&
        uint32_t(z) < KxScreenPlainGraph::kIndexedElements)
      entry.elements[z / 64] |= uint64_t(1) << (z % 64);
  }
  entry.tree = KxScreenTreePattern::Make(pattern);
  entry.walk = KxScreenWalkPattern::Make(pattern);
  // An atom of alternatives $(p1),$(p2),... passes an atom where some pi matches with its first
  // atom there, so the pattern matches exactly where some pi matches at all.
  std::vector<const KxQMolBase*> alternatives;
  KxSplitQueryRecursiveOr(alternatives, pattern);
  for (const KxQMolBase* p : alternatives) {
    auto tree = SearchMayWarnOnTarget(*p) ? nullptr : KxScreenTreePattern::Make(*p);
    auto walk = tree || SearchMayWarnOnTarget(*p) ? nullptr : KxScreenWalkPattern::Make(*p);
    if (!tree && !walk) {
      entry.alternativeTrees.clear();
      entry.alternativeWalks.clear();
      break;
    }
    entry.alternativeTrees.push_back(std::move(tree));
    entry.alternativeWalks.push_back(std::move(walk));
  }
  auto shape = std::make_unique<KxScreenRingShape>();
  if (shape->Describe(text, pattern)) entry.shapeOnRings = std::move(shape);
  AddAtomTests(entry, text);
  return entry;
}

const KxScreenPatternEntry& PatternEntry(const std::string& text, uint32_t& number) {
  static ScreenPatternEntries* const all = new ScreenPatternEntries;
  const std::lock_guard<std::mutex> hold(all->lock);
  const auto [it, added] = all->numbers.emplace(text, static_cast<uint32_t>(all->entries.size()));
  number = it->second;
  if (added) {
    KxScreenPatternEntry entry = MakeEntry(text);
    // Patterns of one shape share its answer on a molecule.
    const auto shape = all->shapes.emplace(ShapeKey(*entry.shape), std::pair{uint32_t(all->shapes.size()), entry.shape.get()});
    entry.shapeNumber = shape.first->second.first;
    entry.sharedShape = shape.first->second.second;
    g_screenShapeNumbers = static_cast<uint32_t>(all->shapes.size());
    if (const KxScreenWalkPattern* walk = entry.walk.get()) {
      // The patterns read at most 65535 of each, which only spares fewer searches.
      std::vector<uint32_t> supers;
      for (const auto& [k, other] : all->walks) {
        if (walk->MayContain(*other) && walk->Contains(*other) && entry.subs < UINT16_MAX) {
          entry.relatives.push_back(k);
          ++entry.subs;
        }
        if (other->MayContain(*walk) && other->Contains(*walk) && supers.size() < UINT16_MAX) supers.push_back(k);
      }
      entry.relatives.insert(entry.relatives.end(), supers.begin(), supers.end());
      entry.supers = static_cast<uint16_t>(supers.size());
      all->walks.emplace_back(number, walk);
    }
    all->entries.push_back(std::move(entry));
    g_screenPatternNumbers = static_cast<uint32_t>(all->entries.size());
  }
  return all->entries[number];
}

// A pattern's answer kept under a scope: the kind in the high half, the count in the low.
constexpr uint32_t kAnswerUnknown = 0, kAnswerExact = 1, kAnswerAtLeast = 2;
uint32_t AnswerKind(uint64_t known) { return static_cast<uint32_t>(known >> 32); }
unsigned AnswerCount(uint64_t known) { return static_cast<unsigned>(known & 0xffffffffu); }
uint64_t KeptAnswer(const KxScreenTargetScope::Facts& facts, uint32_t number) {
  return number < facts.patternAnswers.size() ? facts.patternAnswers[number] : 0;
}

void KeepAnswer(KxScreenTargetScope::Facts& facts, uint32_t number, bool exact, unsigned count) {
  std::vector<uint64_t>& answers = facts.patternAnswers;
  // Room for every pattern made so far, so that a molecule's answers are allocated once.
  if (number >= answers.size()) answers.resize(std::max<size_t>(number + 1, g_screenPatternNumbers.load()), 0);
  const uint64_t known = answers[number];
  // A bound never replaces the whole count, nor a higher bound.
  if (AnswerKind(known) == kAnswerExact) return;
  if (!exact && AnswerKind(known) == kAnswerAtLeast && AnswerCount(known) >= count) return;
  answers[number] = (uint64_t(exact ? kAnswerExact : kAnswerAtLeast) << 32) | count;
}

}  // namespace

KxScreenPatternBase::KxScreenPatternBase(const std::string& text) : m_text(text) {
  const KxScreenPatternEntry& entry = PatternEntry(text, m_number);
  m_entry = &entry;
  m_search = entry.search.get();
  m_shape = entry.sharedShape;
  m_tree = entry.tree.get();
  m_walk = entry.walk.get();
  m_walks = m_walk != nullptr;
  m_shapeOnRings = entry.shapeOnRings.get();
  m_shares = entry.shares;
  m_elements[0] = entry.elements[0];
  m_elements[1] = entry.elements[1];
  m_subCount = entry.subs;
  m_superCount = entry.supers;
  // A copy in the arena lies beside the pattern, where the entry's list lies apart and cold.
  if (!entry.relatives.empty()) {
    auto* relatives =
        static_cast<uint32_t*>(KxScreenArenaAllocate(entry.relatives.size() * sizeof(uint32_t), alignof(uint32_t)));
    std::copy(entry.relatives.begin(), entry.relatives.end(), relatives);
    m_relatives = relatives;
  }
}

KxScreenPatternBase::~KxScreenPatternBase() {
  if (m_relatives)
    KxScreenArenaFree(const_cast<uint32_t*>(m_relatives), (size_t{m_subCount} + m_superCount) * sizeof(uint32_t),
                      alignof(uint32_t));
}

KxScreenTargetScope::Facts* KxScreenPatternBase::SharedFacts(const KxMolBase& mol) const {
  KxScreenTargetScope::Facts* facts = m_shares ? KxFindScreenTargetFacts(mol) : nullptr;
  return facts && !facts->grid ? facts : nullptr;
}

bool KxScreenPatternBase::MayMatch(KxScreenTargetScope::Facts& facts, const KxMolBase& mol) const {
  std::vector<uint8_t>& fits = facts.shapeAnswers;
  const uint32_t shape = m_entry->shapeNumber;
  if (shape >= fits.size()) fits.resize(std::max<size_t>(shape + 1, g_screenShapeNumbers.load()), 0);
  if (fits[shape] == 0) fits[shape] = m_shape->CanFitInto(facts.shape) ? 1 : 2;
  if (fits[shape] == 2) return false;
  std::vector<uint8_t>& answers = facts.atomAnswers;
  const bool labelled = facts.graph.IsPlain() && facts.graph.LabelsFit();
  for (const KxScreenAtomTest* test : m_entry->atomTests) {
    const uint32_t number = test->number;
    if (number >= answers.size()) answers.resize(std::max(size_t(number) + 1, 2 * answers.size()), 0);
    if (answers[number] == 0 && test->tabled && labelled) {
      answers[number] = facts.graph.HasAtomLabelIn(test->table) ? 1 : 2;
    } else if (answers[number] == 0) {
      // Ring sizes that no cycle of the molecule can have spare walking rings from every atom.
      const bool none =
          !test->ringSizes.empty() && facts.shape.HasShape() && !RingSizePossible(facts.shape, test->ringSizes);
      answers[number] = !none && test->search->SingleMatch(mol) ? 1 : 2;
    }
    if (answers[number] == 2) return false;
  }
  return true;
}

void KxScreenPatternBase::Keep(KxScreenTargetScope::Facts& facts, bool exact, unsigned count) const {
  KeepAnswer(facts, m_number, exact, count);
}

bool KxScreenPatternBase::RelativesApply(const KxScreenTargetScope::Facts& facts) const {
  // The tables speak for every label of such a graph.
  return m_walks && facts.graph.IsPlain() && facts.graph.LabelsFit();
}

bool KxScreenPatternBase::SubFoundNone(const KxScreenTargetScope::Facts& facts) const {
  for (const uint32_t* sub = m_relatives; sub != m_relatives + m_subCount; ++sub) {
    const uint64_t known = KeptAnswer(facts, *sub);
    if (AnswerKind(known) == kAnswerExact && AnswerCount(known) == 0) return true;
  }
  return false;
}

void KxScreenPatternBase::LeaveSupersNone(KxScreenTargetScope::Facts& facts) const {
  // Kept after the pattern's own answer, which made room for every earlier entry.
  uint64_t* answers = facts.patternAnswers.data();
  for (const uint32_t* super = m_relatives + m_subCount; super != m_relatives + m_subCount + m_superCount; ++super)
    if (AnswerKind(answers[*super]) != kAnswerExact) answers[*super] = uint64_t(kAnswerExact) << 32;
}

bool KxScreenPatternBase::AlternativesMatch(KxScreenTargetScope::Facts& facts, bool& found) const {
  bool answered = true;
  const auto& trees = m_entry->alternativeTrees;
  for (size_t i = 0; i < trees.size(); ++i) {
    bool one = false;
    if (trees[i]) one = trees[i]->HasMatch(facts.graph);
    else answered = m_entry->alternativeWalks[i]->HasMatch(facts.graph, facts.walks, one) && answered;
    if (one) {
      found = true;
      return true;
    }
  }
  found = false;
  return answered;
}

bool KxScreenPatternBase::CountOnRings(KxScreenTargetScope::Facts& facts, const KxMolBase& mol,
                                       unsigned& count) const {
  if (!facts.rings) facts.rings = std::make_unique<KxScreenRingShapeCounter>(mol);
  else if (!facts.ringsRead) facts.rings->Reset(mol);
  facts.ringsRead = true;
  // A count at the search's cap would not be the search's answer.
  return facts.rings->Count(*m_shapeOnRings, count) && count < kScreenMatchLimit;
}

bool KxScreenPatternBase::LacksElements(const KxScreenTargetScope::Facts& facts) const {
  return facts.graph.IsPlain() && !facts.graph.HasElements(m_elements);
}

bool KxScreenPatternBase::HasMatch(const KxMolBase& mol) const {
  KxScreenTargetScope::Facts* facts = SharedFacts(mol);
  if (!facts) return m_search->SingleMatch(mol);
  if (LacksElements(*facts)) return false;
  const uint64_t known = KeptAnswer(*facts, m_number);
  if (AnswerKind(known) != kAnswerUnknown) return AnswerCount(known) > 0 || AnswerKind(known) == kAnswerAtLeast;
  const bool relatives = RelativesApply(*facts);
  const bool plain = facts->graph.IsPlain();
  bool found = false, answered = relatives && SubFoundNone(*facts), whole = false;
  unsigned counted = 0;
  if (answered) {
    // found stays false.
  } else if (m_tree && plain) {
    found = m_tree->HasMatch(facts->graph);
    answered = true;
  } else if (!m_entry->alternativeTrees.empty() && plain) {
    answered = AlternativesMatch(*facts, found);
  }
  if (!answered && MayMatch(*facts, mol)) {
    if (m_shapeOnRings && CountOnRings(*facts, mol, counted)) {
      whole = true;
      found = counted > 0;
    } else if (!(m_walk && plain && m_walk->HasMatch(facts->graph, facts->walks, found))) {
      found = m_search->SingleMatch(mol);
    }
  }
  KeepFound(*facts, found, whole, counted);
  return found;
}

void KxScreenPatternBase::KeepFound(KxScreenTargetScope::Facts& facts, bool found, bool whole, unsigned count) const {
  if (whole) Keep(facts, true, count);
  else Keep(facts, !found, found ? 1 : 0);
  if (!found && RelativesApply(facts)) LeaveSupersNone(facts);
}

bool KxScreenPatternBase::KnownMatch(const KxMolBase& mol, bool& matched) const {
  KxScreenTargetScope::Facts* facts = SharedFacts(mol);
  if (!facts) return false;
  if (LacksElements(*facts)) {
    matched = false;
    return true;
  }
  const uint64_t known = KeptAnswer(*facts, m_number);
  matched = AnswerCount(known) > 0 || AnswerKind(known) == kAnswerAtLeast;
  return AnswerKind(known) != kAnswerUnknown;
}

void KxScreenPatternBase::KeepMatch(const KxMolBase& mol, bool matched) const {
  if (KxScreenTargetScope::Facts* facts = SharedFacts(mol)) KeepFound(*facts, matched, false, 0);
}

unsigned KxScreenPatternBase::CountUniqueMatches(const KxMolBase& mol, unsigned limit) const {
  KxScreenTargetScope::Facts* facts = SharedFacts(mol);
  if (!facts) return static_cast<unsigned>(m_search->CountMatches(mol, true, limit));
  if (LacksElements(*facts)) return 0;
  const uint64_t known = KeptAnswer(*facts, m_number);
  if (AnswerKind(known) == kAnswerExact) return limit != 0 ? std::min(AnswerCount(known), limit) : AnswerCount(known);
  if (AnswerKind(known) == kAnswerAtLeast && limit != 0 && AnswerCount(known) >= limit) return limit;
  const bool relatives = RelativesApply(*facts);
  const unsigned cap = limit != 0 && limit < kScreenMatchLimit ? limit : kScreenMatchLimit;
  unsigned n = 0;
  bool whole = false;
  if (relatives && SubFoundNone(*facts)) {
    // n stays 0.
  } else if (!(m_tree && facts->graph.IsPlain() && m_tree->CountUnique(facts->graph, cap, n))) {
    if (!MayMatch(*facts, mol)) {
      n = 0;
    } else if (m_shapeOnRings && CountOnRings(*facts, mol, n)) {
      whole = true;
    } else if (!(m_walk && facts->graph.IsPlain() && m_walk->CountUnique(facts->graph, facts->walks, cap, n))) {
      n = static_cast<unsigned>(m_search->CountMatches(mol, true, limit));
    }
  }
  // Below the cap the count ran out of matches rather than stopping; the rings count them all.
  Keep(*facts, whole || n < cap, n);
  if (relatives && n == 0) LeaveSupersNone(*facts);
  return whole && limit != 0 ? std::min(n, limit) : n;
}

const KxQMolBase& KxScreenPatternBase::GetPattern() const { return m_search->GetPattern(); }

bool KxScreenPatternBase::KeepUniqueCount(const KxMolBase& mol, const std::function<unsigned()>& count) const {
  KxScreenTargetScope::Facts* facts = SharedFacts(mol);
  if (!facts || AnswerKind(KeptAnswer(*facts, m_number)) == kAnswerExact) return false;
  Keep(*facts, true, std::min(count(), kScreenMatchLimit));
  return true;
}

bool KxScreenPatternBase::HasDefinedMatch(const KxQMolBase& query) const {
  for (KxIter<KxMatchBase> m(m_search->Match(query, true)); m; ++m)
    if (!KxMatchHasUndefinedElementAtom(query, **m)) return true;
  return false;
}

unsigned KxScreenPatternBase::CountDefinedMatches(const KxQMolBase& query) const {
  unsigned n = 0;
  for (KxIter<KxMatchBase> m(m_search->Match(query, true)); m; ++m)
    if (!KxMatchHasUndefinedElementAtom(query, **m)) ++n;
  return n;
}

bool KxScreenPattern::SetBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  const bool matched = HasMatch(mol);
  // Bit -1 would stand for the largest unsigned and grow the screen to 2^32 bits.
  if (m_bit >= 0) screen.SetBitIf(static_cast<unsigned>(m_bit), matched);
  return matched;
}

KxMultiScreenPattern::KxMultiScreenPattern(const std::string& text,
                                           const std::vector<std::pair<int, int>>& bitThresholds)
    : KxScreenPatternBase(text), m_bitThresholds(bitThresholds) {
  for (const auto& bitThreshold : m_bitThresholds)
    m_countLimit = std::max(m_countLimit, static_cast<unsigned>(std::max(bitThreshold.second, 1)));
}

bool KxMultiScreenPattern::SetBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  const unsigned n = CountUniqueMatches(mol, m_countLimit);
  if (n == 0) return false;
  for (const auto& [bit, threshold] : m_bitThresholds)
    screen.SetBit(static_cast<unsigned>(bit), n, static_cast<unsigned>(threshold));
  return true;
}

void KxScreenAppendPatterns(KxScreenPatternList& patterns, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) patterns.push_back(std::make_unique<KxScreenPattern>(text));
}

bool KxScreenSplitSmartsAtoms(const std::string& text, std::vector<std::string>& atoms) {
  atoms.clear();
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '[') {
      // Recursive SMARTS nest brackets inside the atom.
      size_t depth = 0, j = i;
      for (; j < text.size(); ++j) {
        if (text[j] == '[') ++depth;
        else if (text[j] == ']' && --depth == 0) break;
      }
      if (j == text.size()) return false;
      atoms.push_back(text.substr(i, j + 1 - i));
      i = j + 1;
    } else if (text.compare(i, 2, "Cl") == 0 || text.compare(i, 2, "Br") == 0) {
      atoms.push_back(text.substr(i, 2));
      i += 2;
    } else if (c && std::strchr("BCNOPSFIbcnopsAa*", c)) {
      atoms.emplace_back(1, c);
      ++i;
    } else if (c && std::strchr("-=#~:@/\\!,;&().%0123456789", c)) {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

std::string KxScreenRecursiveOrSmarts(const std::vector<std::string>& texts) {
  if (texts.empty()) {
    KxSystem::KxError("KxScreenRecursiveOrSmarts() : no alternatives");
    return std::string();
  }
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? ",$(" : "$(") + texts[i] + ")";
  return out + "]";
}

}  // namespace KxChem
