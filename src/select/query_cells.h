// The query points of one neighbour set binned in hashed cells, for marking the points of a
// whole cloud that lie near any of them in one pass over the cloud.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KxSystem {
class KxBitVector;
}

namespace KxSel {

class MoleculePointCloud;

// Where the queries are few, a pass over the cloud that looks each point's cell up costs less
// than the neighbour grid over the whole cloud (NeighbourGrid) that they would otherwise read.
// Marks exactly what that grid marks for the same queries: a point is within the radius of a
// query when the squared distance summed in float, query minus point per axis, is strictly
// below the radius squared in float; points and queries with a coordinate that is not finite
// are within no radius of anything.
class QueryCells {
 public:
  // `queries` holds 3 floats per query point.
  QueryCells(const std::vector<float>& queries, float radius);

  // False when no query can reach anything, or when the cells cannot be numbered exactly for
  // this radius and these queries (a spread or magnitude too large for it): use the grid then.
  bool Usable() const { return m_usable; }

  // Sets the bit of each cloud point's atom index below `limit` that lies within the radius of
  // some query. Only when Usable.
  void MarkCloud(const MoleculePointCloud& cloud, unsigned limit, KxSystem::KxBitVector& bits) const;

 private:
  // The cell number along one axis of a value inside the bounds.
  inline int64_t CellOnAxis(double value, int axis) const;
  // The cell of a point inside the bounds, as 21 bits per axis.
  inline uint64_t CellKey(const float* p) const;
  // False when no query reaches the cell; true when one may.
  inline bool MayBeReached(uint64_t key) const;
  // Index into m_keys of the cell, or the table size when no query reaches it.
  inline size_t Find(uint64_t key) const;
  // Whether some point in the box from `low` to `high` (finite) may lie in a reached cell.
  inline bool MayReachBox(const float* low, const float* high) const;

  bool m_usable = false;
  float m_radius2 = 0.0f;
  double m_cell = 0.0;
  double m_inverse = 0.0;
  double m_low[3] = {0, 0, 0}, m_high[3] = {0, 0, 0};  // the queries' bounds widened by a cell
  double m_origin[3] = {0, 0, 0};
  std::vector<float> m_queries;
  // Open addressing over the cells that some query reaches (its own and the 26 around it):
  // the cell's key and its run of query numbers in m_members.
  std::vector<uint64_t> m_keys;
  std::vector<uint32_t> m_first;  // the run of slot s is m_members[m_first[s], m_last[s])
  std::vector<uint32_t> m_last;
  std::vector<uint32_t> m_members;
  int m_slotShift = 0;
  // One bit per hash of a reached cell; a clear bit means no query reaches the cell.
  std::vector<uint64_t> m_filter;
  int m_filterShift = 0;
  // The same for blocks of cells (select/query_cells.cpp), which boxes of points are tested by.
  std::vector<uint64_t> m_blockFilter;
  int m_blockFilterShift = 0;
};

}  // namespace KxSel
