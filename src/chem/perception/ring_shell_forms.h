// KxRingShellForms: which atoms of a large ring system have equal ring-shell lists, and how long
// each list is, found from the system's blocks without a breadth-first walk from every atom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace KxChem {

// A ring system is given as a graph on local vertices 0 .. n-1: the neighbours of v are
// nbrs[start[v] .. start[v + 1]), each with the index of its bond, so that parallel bonds stay
// apart; every bond is listed from both ends and no bond joins a vertex to itself.
//
// The ring-shell list of a vertex (KxRingShellCounts) is a function of distances alone: the
// count of vertices at each distance and the smallest cycle its walk meets, both of which split
// over the blocks (biconnected parts) of the graph, since every path between blocks runs through
// the vertex that joins them. A vertex's form is the interned tree of the blocks as seen from it:
// per block, its vertices by distance with the forms hanging off each, and the block's own
// smallest walk cycle. Equal forms are equal lists; unequal forms may still be equal lists, so
// callers compare those in full.
//
// Forms are numbered over every Build of one object: equal systems built apart get equal forms.
// Each Build costs the sum over blocks of block size times block bonds.
class KxRingShellForms {
 public:
  // Blocks of more vertices, or vertices in more blocks, make Build refuse the system: their
  // forms would cost about as much as the walks.
  static constexpr uint32_t kMaxBlockVertices = 256;
  static constexpr uint32_t kMaxBlocksPerVertex = 64;

  struct Nbr {
    uint32_t vertex;
    uint32_t bond;
  };

  // form[v] and length[v] (the list's length: the largest distance from v plus one) for every
  // vertex; false, with both unchanged, when a block or a vertex exceeds the bounds above.
  bool Build(const std::vector<uint32_t>& start, const std::vector<Nbr>& nbrs, std::vector<uint32_t>& form,
             std::vector<uint32_t>& length);

  // Forms made so far.
  uint32_t NumForms() const { return static_cast<uint32_t>(m_height.size()); }

 private:
  struct KeyHash {
    size_t operator()(const std::vector<int32_t>& key) const;
  };
  // The id of key (a kind tag, then the content) with the given height, made when new.
  uint32_t Intern(const std::vector<int32_t>& key, uint32_t height);

  std::unordered_map<std::vector<int32_t>, uint32_t, KeyHash> m_ids;
  std::vector<uint32_t> m_height;  // by id: the largest distance the form reaches
};

}  // namespace KxChem
