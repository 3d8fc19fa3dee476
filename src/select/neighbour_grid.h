// The points of a spatial index binned in a grid of cubic cells, for marking every point within
// one radius of many query points.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace KxSystem {
class KxBitVector;
}

namespace KxSel {

class MoleculePointCloud;

// Read-only once built. Cells are at least as wide as the radius, so a query reads the 27 cells around it; they widen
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
  // What a run of queries that all mark one bit vector has left to test: per cell it has
  // reached, the points that no query of the run has marked yet.
  class Run {
   public:
    Run() = default;

   private:
    friend class NeighbourGrid;
    static constexpr uint32_t kUnvisited = ~uint32_t{0};
    struct Open {
      uint32_t offset = kUnvisited;  // into `open`
      uint32_t count = 0;
    };
    // Reached cells by hash while they are few, by cell number once they are many.
    std::unordered_map<uint32_t, Open> sparse;
    std::vector<Open> dense;
    std::vector<uint32_t> open;  // point slots, per reached cell its unmarked ones
  };
  // The same for the queries of one run: points that an earlier query of the run marked are
  // not tested again, so that queries reaching the same points over and over (a large radius)
  // cost about one test per point still unmarked, not one per pair. The grid itself is not
  // changed, so runs on several threads may share it.
  void MarkNew(const float* xyz, unsigned limit, KxSystem::KxBitVector& bits, Run& run) const;

 private:
  // Calls `visit` with each cell a query at xyz must read.
  template <class Visit>
  void ForCells(const float* xyz, Visit visit) const;
  // Whether p lies within the radius of xyz.
  inline bool Within(const float* xyz, const float* p) const;

  // The cell range along one axis that a query at `value` must read; false when it is empty.
  inline bool Span(int axis, double value, int64_t& first, int64_t& last) const;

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
