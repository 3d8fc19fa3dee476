// The spatial index of a molecule and the neighbour grids over it, kept on the molecule for as
// long as its atoms and coordinates stay as they were.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace KxChem {
class KxAtomOrder;
class KxMolBase;
}

namespace KxSel {

class MoleculePointCloud;
class NeighbourGrid;

// Coordinates carry no change stamp, so the points are current while the molecule's stamp is
// the one they were taken at and its coordinates (all of them, as GetCoords gives them) equal
// the copy taken with them: one read and one comparison per call instead of a new index and
// grid. Read-only once made except for the grid slot, which a lock guards, so selections on
// several threads may share one.
class KeptPoints {
 public:
  // The points of the molecule as it is now: those kept on it (generic data "KxSel_Points")
  // when still current, else new ones, which are then kept on it. Writes generic data without
  // a lock, like the selection arrays: evaluations on several threads must not reach a changed
  // molecule at once.
  static std::shared_ptr<const KeptPoints> Of(KxChem::KxMolBase& mol);
  // For a copy made atom for atom: the points kept current on the source serve the copy too
  // (its coordinates are still compared on each use).
  static void CarryToCopy(KxChem::KxMolBase& dst, const KxChem::KxMolBase& src);

  // `order`: the molecule's atom indices in iteration order.
  KeptPoints(const KxChem::KxMolBase& mol, std::vector<float> coords,
             std::shared_ptr<const KxChem::KxAtomOrder> order);
  ~KeptPoints();

  const MoleculePointCloud& Cloud() const { return *m_cloud; }
  // The grid over the cloud for this radius: the last one made when its radius was the same.
  std::shared_ptr<const NeighbourGrid> Grid(float radius) const;
  // That grid when one is kept for this radius, else null; makes none.
  std::shared_ptr<const NeighbourGrid> KeptGrid(float radius) const;

  // The coordinates the points were taken from: 3 floats per atom index, as GetCoords gives.
  const std::vector<float>& Coords() const { return m_coords; }
  // The molecule's coordinates now, in that form.
  static std::vector<float> CurrentCoords(const KxChem::KxMolBase& mol);

 private:
  std::vector<float> m_coords;
  std::unique_ptr<const MoleculePointCloud> m_cloud;
  mutable std::mutex m_gridLock;
  mutable float m_gridRadius = 0.0f;
  mutable std::shared_ptr<const NeighbourGrid> m_grid;
};

}  // namespace KxSel
