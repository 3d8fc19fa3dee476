// Screen patterns that are small trees of element or any atoms joined by any bonds
// ("[#6]~[#7](~[#6])~[#8]", "*(~*)(~*)~*"), answered on a molecule's plain graph by a walk of
// their own, exactly as their searches answer: whether a match exists, and for a star (one atom
// bonded to all the others) how many distinct atom sets the matches cover, up to a cap.
//
// A match puts the pattern's atoms on distinct atoms of the elements they ask (any for "*") and
// each pattern bond on a bond between their images; the minimum-degree terms of the parser's
// pass add nothing to that, and a pattern whose terms ask for more is no such tree. A tree is
// walked depth first from the atom whose element the molecule has fewest of, each further atom
// among the neighbours of its parent's image that have the degree and the neighbours' elements
// it needs, and of two interchangeable branches of one atom only one order is walked. A star's
// atom sets are counted per centre from the elements of its neighbours; on a graph with a
// triangle one set may have two centres, and the count is left to the search.
//
// Threads: read-only once made; a question keeps its state on its own stack.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chem/search/screen_arena.h"

namespace KxChem {

class KxQMolBase;
class KxScreenPlainGraph;

// Made in the screen arena, beside the patterns made before and after it.
class KxScreenTreePattern : public KxScreenArenaObject {
 public:
  static constexpr uint32_t kMaxAtoms = 16;
  // The element of an atom that asks for none.
  static constexpr uint32_t kAnyElement = ~0u;

  // The tree of a compiled pattern, or null when it is none: fewer than two atoms or more than
  // kMaxAtoms, a cycle or a second part, or an atom or bond that asks anything else.
  static std::unique_ptr<KxScreenTreePattern> Make(const KxQMolBase& pattern);

  // Whether the pattern matches the molecule of graph, which must be plain.
  bool HasMatch(const KxScreenPlainGraph& graph) const;
  // The distinct atom sets of the matches in graph (plain), at most cap, when the pattern is one
  // bond, or a star and the graph has no triangle; false otherwise.
  bool CountUnique(const KxScreenPlainGraph& graph, unsigned cap, unsigned& count) const;

  // The atoms in the order of a walk from one root, each with its parent's position (-1 for the
  // root), an earlier sibling heading an interchangeable branch whose image it must follow (-1
  // for none), its element (kAnyStep for any), its degree and its neighbours' tracked elements
  // (KxScreenAddElementCount).
  static constexpr uint8_t kAnyStep = 0xff;
  struct Step {
    int8_t parent;
    int8_t after;
    uint8_t element;
    uint8_t degree;
    uint32_t nbrCounts;
  };
  // At most this many walks: a tree of more distinct elements is left to the other answers.
  static constexpr uint32_t kMaxWalks = 4;

 private:
  uint64_t CountEdges(const KxScreenPlainGraph& graph, uint64_t cap) const;
  uint64_t CountStarSets(const KxScreenPlainGraph& graph, uint32_t centre, uint64_t cap) const;

  // All inline, the walks last: a screen asks hundreds of trees per molecule, each cold again by
  // the next, and a question then reads the first line and the one walk it takes.
  uint8_t m_size = 0;
  // The walks, m_size steps each, from the best connected atom of each element (the first of
  // those) in the order of the elements' first atoms, and each one's root element.
  uint8_t m_walkCount = 0;
  uint8_t m_rootElements[kMaxWalks] = {};
  // A star of three or more atoms: its centre, the walk from it, and its leaves' distinct
  // elements with how many leaves ask each (the rest ask any element); else m_centre is -1.
  int8_t m_centre = -1;
  uint8_t m_centreWalk = 0;
  uint8_t m_leafKinds = 0;
  uint8_t m_leafElements[kMaxAtoms] = {};
  uint8_t m_leafWanted[kMaxAtoms] = {};
  Step m_walks[kMaxWalks * kMaxAtoms] = {};
};

}  // namespace KxChem
