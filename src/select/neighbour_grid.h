// The points of a spatial index binned in a grid of cubic cells, for marking every point within
// one radius of many query points.
#pragma once

#include <cstdint>
#include <vector>

namespace KxSystem {
class KxBitVector;
}

namespace KxSel {

class MoleculePointCloud;

// Cells are at least as wide as the radius, so a query reads the 27 cells around it; they widen
// as needed to keep their number below about twice the point count. A point is within the
// radius exactly when MoleculePointCloud::Search would return it: the squared distance summed
// in float is strictly below the radius squared in float. Points with a coordinate that is not
// finite are within no radius of anything and are left out.
class NeighbourGrid {
 public:
  // Copies what it needs from the cloud; the cloud may go away afterwards.
  NeighbourGrid(const MoleculePointCloud& cloud, float radius);

  // Sets the bit of each atom index below `limit` whose point lies within the radius of xyz.
  void Mark(const float* xyz, unsigned limit, KxSystem::KxBitVector& bits) const;

 private:
  // The cell range along one axis that a query at `value` must read; false when it is empty.
  bool Span(int axis, double value, int64_t& first, int64_t& last) const;

  float m_radius2 = 0.0f;
  double m_reach = 0.0;  // the radius, widened past what float rounding can let through
  double m_origin[3] = {0.0, 0.0, 0.0};
  double m_cell = 1.0;
  int64_t m_dims[3] = {0, 0, 0};
  std::vector<uint32_t> m_start;  // first point of each cell in cell order, then the end
  std::vector<float> m_xyz;       // coordinates in cell order
  std::vector<uint32_t> m_atoms;  // atom indices in cell order
};

}  // namespace KxSel
