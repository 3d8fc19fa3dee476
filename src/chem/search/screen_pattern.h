// Screen patterns: SMARTS features of the substructure screens, each a compiled search and the
// screen bit, or the ladder of bits by occurrence count, that it sets.
//
// Patterns of one text share one compilation of it, made when the first of them is made and
// kept for the life of the process, with the parser's ring and minimum-degree passes and with
// ring-size primitives meaning some ring of that size (not the smallest ring), and search with
// a limit of 16384 matches. Counting and testing search afresh on every call, except on a
// molecule under a target scope (screen_graph_shape.h): there a pattern answers what an earlier
// question on the molecule settled (a count that ended below its cap is the whole count, a match
// found bounds counts from below), and matches nothing without a search where it provably
// cannot match: where the molecule's plain graph lacks an element one of its atoms fixes (asked
// before anything else, and not kept), where its shape cannot fit, or where no atom passes one
// of its atoms asked alone (each distinct atom text of all patterns is asked once per molecule,
// from the atom labels present where its expression makes a label table). A pattern that is a small tree of
// element or any atoms and any bonds answers there by a walk of its own on the molecule's plain
// graph instead (screen_tree_pattern.h), where that graph is plain; one of a simple ring shape
// (one ring with single atoms or one chain on it, two rings fused on a bond) counts its matches
// from the molecule's kept rings where they answer (screen_ring_shapes.h); one whose terms are
// only elements, aromaticity, ring membership and bond orders, with or without cycles, by the
// walk of screen_walk_pattern.h once its shape and atoms have not refused it; one atom of recursive
// SMARTS alternatives that all walk so matches where one of them does. Patterns of one text
// share their kept answers; and where the graph is plain and its labels fit the walks' tables, a
// pattern that contains another (screen_walk_pattern.h, Contains) matches nothing where the
// other was found to match nothing, and leaves the patterns containing it no match where it has
// none. Patterns whose searches may warn about a target (stereo, hybridisation, hydrogens), and
// all patterns on a grid-shaped molecule (whose ring searches warn), always search, so that they
// warn as before. A pattern is only read while it answers, so several threads may use one at
// once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/search/screen_arena.h"
#include "chem/search/screen_graph_shape.h"

namespace KxChem {

class KxMolBase;
class KxQMolBase;
class KxScreenRingShape;
class KxScreenTreePattern;
class KxScreenWalkPattern;
struct KxScreenPatternEntry;
class KxSubSearch;
class KxSubSearchScreen;

// One distinct atom text of the screen patterns asked alone: its number among all patterns'
// atoms, its one-atom search, and the ring sizes when it asks only for some ring of one of them.
struct KxScreenAtomTest {
  uint32_t number;
  std::unique_ptr<KxSubSearch> search;
  std::vector<int32_t> ringSizes;
  // The atom labels that pass the atom, where it makes a walk table (KxScreenWalkPattern): on a
  // plain graph whose labels fit, some atom passes exactly when some atom's label is in it.
  bool tabled = false;
  uint64_t table[8] = {};
};

// Aligned so that what every answer under a scope reads lies in one cache line, and made in the
// screen arena: a screen asks hundreds of patterns per molecule, whose objects are cold again by
// the next molecule.
class alignas(64) KxScreenPatternBase : public KxScreenArenaObject {
 public:
  explicit KxScreenPatternBase(const std::string& text);
  KxScreenPatternBase(const KxScreenPatternBase&) = delete;
  KxScreenPatternBase& operator=(const KxScreenPatternBase&) = delete;
  virtual ~KxScreenPatternBase();

  // Sets the pattern's bits in the screen from its matches in mol (a query molecule may stand
  // for the molecule) and answers whether it matched.
  virtual bool SetBits(KxSubSearchScreen& screen, const KxMolBase& mol) const = 0;

  bool HasMatch(const KxMolBase& mol) const;
  // Matches over distinct target atom sets, at most 16384, and at most limit when it is not 0.
  unsigned CountUniqueMatches(const KxMolBase& mol, unsigned limit = 0) const;
  // The same on a query's own graph, counting only matches whose every target atom is a query
  // atom that fixes its element.
  bool HasDefinedMatch(const KxQMolBase& query) const;
  unsigned CountDefinedMatches(const KxQMolBase& query) const;

  const std::string& GetText() const { return m_text; }
  // The pattern as its search compiled it.
  const KxQMolBase& GetPattern() const;
  // Under a target scope on mol where the pattern keeps answers and has no whole count yet,
  // keeps count() (its unique matches, found without its search) as its whole count; false, and
  // count not called, elsewhere.
  bool KeepUniqueCount(const KxMolBase& mol, const std::function<unsigned()>& count) const;
  // Under a target scope on mol where the pattern keeps answers: whether its kept answer tells
  // whether it matches (matched), and keeping whether it matches, found without its search, as
  // HasMatch keeps its own answer. Elsewhere false, and nothing kept.
  bool KnownMatch(const KxMolBase& mol, bool& matched) const;
  void KeepMatch(const KxMolBase& mol, bool matched) const;

 private:
  // The scope's facts of mol when this pattern may use them, else null.
  KxScreenTargetScope::Facts* SharedFacts(const KxMolBase& mol) const;
  // Whether the facts' graph is plain and lacks an element that an atom of the pattern fixes:
  // then no match exists, and nothing is asked or kept.
  bool LacksElements(const KxScreenTargetScope::Facts& facts) const;
  // False only where no match can exist, so the search is not asked.
  bool MayMatch(KxScreenTargetScope::Facts& facts, const KxMolBase& mol) const;
  // The whole unique count read off mol's rings, for a pattern with m_shapeOnRings, where the
  // rings answer; false leaves it to the search.
  bool CountOnRings(KxScreenTargetScope::Facts& facts, const KxMolBase& mol, unsigned& count) const;
  void Keep(KxScreenTargetScope::Facts& facts, bool exact, unsigned count) const;
  // Keeps whether the pattern matches (whole, when the count of its matches is known).
  void KeepFound(KxScreenTargetScope::Facts& facts, bool found, bool whole, unsigned count) const;
  // Whether the answers of the patterns it contains or is contained in speak for this one on
  // the facts' molecule; whether a pattern it contains is kept as having no match there; and,
  // when it has none, keeping none for the patterns that contain it.
  bool RelativesApply(const KxScreenTargetScope::Facts& facts) const;
  bool SubFoundNone(const KxScreenTargetScope::Facts& facts) const;
  void LeaveSupersNone(KxScreenTargetScope::Facts& facts) const;
  // Whether some alternative matches (found), on the facts' plain graph; false where a walk that
  // found nothing could not answer.
  bool AlternativesMatch(KxScreenTargetScope::Facts& facts, bool& found) const;

  // The kinds' own fields read with every answer, first after the vtable: a KxScreenPattern's
  // bit and a KxMultiScreenPattern's count limit.
 protected:
  int m_bit = -1;
  unsigned m_countLimit = 1;

 private:
  // What the answers under a scope read first, in the first cache line: the pattern's number,
  // whether it shares the facts, whether its relatives may speak for it (it walks) and its own
  // copy of the entry's relatives, the patterns it contains (m_subCount of them) then those
  // containing it, made in the arena beside it; the
  // elements below 128 that some atom of the pattern fixes (bit z % 64 of word z / 64); and the
  // tree.
  uint32_t m_number = 0;
  bool m_shares = false;
  bool m_walks = false;
  uint16_t m_subCount = 0, m_superCount = 0;
  uint64_t m_elements[2] = {};
  const KxScreenTreePattern* m_tree = nullptr;
  const uint32_t* m_relatives = nullptr;
  // The entry of the pattern's text among all patterns (screen_pattern.cpp), which owns the
  // compiled search and its shape; when the pattern shares the scope's facts, also the pattern as
  // a tree and its own walk over the plain graph when it is one or its terms allow one, the walks
  // of its recursive SMARTS alternatives (one atom of them, each walking as a tree or otherwise),
  // its distinct atoms as one-atom tests and its ring shape (screen_ring_shapes.h); and the
  // patterns it contains and is contained in. The pointers here are the entry's (else null), kept
  // to be read without a step through the entry; the other lists are read through it.
  const KxScreenPatternEntry* m_entry = nullptr;
  const KxSubSearch* m_search = nullptr;
  const KxScreenGraphShape* m_shape = nullptr;
  const KxScreenWalkPattern* m_walk = nullptr;
  const KxScreenRingShape* m_shapeOnRings = nullptr;
  std::string m_text;
};

// The atoms of a SMARTS text in order, bracket atoms whole and bare ones as written; false (and
// atoms undefined) when the text holds something the split does not know.
bool KxScreenSplitSmartsAtoms(const std::string& text, std::vector<std::string>& atoms);

// One feature bit, set when the pattern matches at all; a pattern made without a bit (-1) only
// matches and counts, and sets nothing.
class KxScreenPattern : public KxScreenPatternBase {
 public:
  explicit KxScreenPattern(const std::string& text) : KxScreenPatternBase(text) {}
  KxScreenPattern(const std::string& text, int bit) : KxScreenPatternBase(text) { m_bit = bit; }
  bool SetBits(KxSubSearchScreen& screen, const KxMolBase& mol) const override;
  int GetBit() const { return m_bit; }
};

// (bit, threshold) pairs: each bit is set when the unique matches reach its threshold.
class KxMultiScreenPattern : public KxScreenPatternBase {
 public:
  KxMultiScreenPattern(const std::string& text, const std::vector<std::pair<int, int>>& bitThresholds);
  bool SetBits(KxSubSearchScreen& screen, const KxMolBase& mol) const override;
  const std::vector<std::pair<int, int>>& GetBitThresholds() const { return m_bitThresholds; }

 private:
  // The largest threshold is m_countLimit: counting stops there, as no bit tells more matches
  // apart.
  std::vector<std::pair<int, int>> m_bitThresholds;
};

using KxScreenPatternList = std::vector<std::unique_ptr<KxScreenPatternBase>>;

// One bit-less KxScreenPattern per text, in order.
void KxScreenAppendPatterns(KxScreenPatternList& patterns, const std::vector<std::string>& texts);
// "[$(t1),$(t2),...]": the texts as recursive SMARTS alternatives of one atom. texts must not
// be empty.
std::string KxScreenRecursiveOrSmarts(const std::vector<std::string>& texts);

}  // namespace KxChem
