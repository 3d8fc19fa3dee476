// The shape of a graph as bare atoms and bonds, so that a screen pattern that cannot fit into a
// molecule is answered without a search, and the scope in which the screen patterns asked
// about one molecule share its shape and what they found.
//
// A match puts the pattern's atoms on distinct atoms and its bonds on distinct bonds, so the
// pattern's shape is a subgraph of the molecule's: each pattern atom of n bonds needs its own
// atom of at least n bonds, a connected part of the pattern lies within one connected part of
// the molecule, and a part without cut atom (a block) within one block. Connected parts and
// blocks are compared by atom count and cycle rank (bonds - atoms + 1), which no subgraph
// exceeds. Only a graph of plain bonds has a shape: one with a bond to itself, without an atom
// at either end, or beside another bond on the same two atoms has none, and nothing is refused
// on it.
//
// Threads: a shape is read-only once made. A scope is seen only by its own thread and scopes nest.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chem/search/screen_count_table.h"
#include "chem/search/screen_kept_table.h"
#include "chem/search/screen_plain_graph.h"
#include "chem/search/screen_walk_memo.h"

namespace KxChem {

class KxMolBase;
class KxScreenRingShapeCounter;

struct KxScreenGraphPart {
  uint32_t atoms;
  uint32_t rank;
};

class KxScreenGraphShape {
 public:
  // The shape of mol's atoms and bonds (of a graph read from them); HasShape() is false for a
  // graph without plain bonds.
  explicit KxScreenGraphShape(const KxMolBase& mol);
  explicit KxScreenGraphShape(const KxScreenPlainGraph& graph);

  bool HasShape() const { return m_shape; }
  // Whether this shape (a pattern's) can be a subgraph of target's; true when either has none.
  bool CanFitInto(const KxScreenGraphShape& target) const;

  // Atom degrees, largest first.
  const std::vector<uint32_t>& Degrees() const { return m_degrees; }
  // Connected parts, and the blocks with a cycle (rank at least 1).
  const std::vector<KxScreenGraphPart>& Components() const { return m_components; }
  const std::vector<KxScreenGraphPart>& CycleBlocks() const { return m_blocks; }

 private:
  bool m_shape = false;
  std::vector<uint32_t> m_degrees;
  std::vector<KxScreenGraphPart> m_components;
  std::vector<KxScreenGraphPart> m_blocks;
};

// What the screen patterns asked about one molecule on this thread share while the scope is
// open: the molecule's plain graph and its shape, the answers to the patterns' atoms asked alone
// (0 not asked yet, 1 some atom passes, 2 none) by the atom's number and to their shapes (0 not
// asked, 1 fits, 2 does not) by the shape's number, what each pattern found of its unique
// matches by the pattern's number (screen_pattern.cpp numbers all three and reads the answers), the cycles and scratch of the pattern walks, the atom properties of the counts, the
// numbers the screen types share (screen_kept_values.h) and the molecule's rings as the ring
// patterns count over them. mol must not change and must outlive the scope. A scope made while
// the innermost is on the same molecule (not grid-shaped) uses that one's facts.
class KxScreenTargetScope {
 public:
  explicit KxScreenTargetScope(const KxMolBase& mol);
  ~KxScreenTargetScope();
  KxScreenTargetScope(const KxScreenTargetScope&) = delete;
  KxScreenTargetScope& operator=(const KxScreenTargetScope&) = delete;

  struct Facts {
    const KxMolBase* mol = nullptr;
    // The searches skip ring patterns on a grid-shaped molecule, warning each time: patterns
    // then search as without a scope.
    bool grid = false;
    KxScreenPlainGraph graph;
    KxScreenGraphShape shape{KxScreenPlainGraph()};
    std::vector<uint8_t> atomAnswers, shapeAnswers;
    std::vector<uint64_t> patternAnswers;
    // Made on the first ask, or taken over from an earlier molecule's facts and read again
    // (ringsRead tells whether it has read this molecule).
    std::unique_ptr<KxScreenRingShapeCounter> rings;
    bool ringsRead = false;
    Facts* outer = nullptr;
    // What the pattern walks keep between questions on the molecule (screen_walk_memo.h), the
    // atom properties the setters' counts have read (screen_count_table.h), and the numbers kept
    // by slot (screen_kept_values.h).
    KxScreenWalkMemo walks;
    KxScreenCountTable counts;
    std::vector<uint64_t> keptValues;
    KxScreenKeptTable keptTable;

    // Facts of mol, as new ones, the arrays keeping their room.
    void Reset(const KxMolBase& mol, Facts* outer);
  };

 private:
  std::unique_ptr<Facts> m_facts;
};

// The facts of the innermost scope open on mol on this thread, else null.
KxScreenTargetScope::Facts* KxFindScreenTargetFacts(const KxMolBase& mol);

}  // namespace KxChem
