#include "chem/layout/overlap_score.h"

#include <vector>

#include "chem/perception/cell_grid.h"

namespace KxChem {

bool KxLayout2DBonded(const KxLayout2DTables& t, unsigned a, unsigned b) {
  const KxLayout2DAtom& ra = t.atoms[a];
  const KxLayout2DAtom& rb = t.atoms[b];
  const KxLayout2DAtom& small = ra.degree <= rb.degree ? ra : rb;
  const unsigned other = ra.degree <= rb.degree ? b : a;
  for (unsigned i = 0; i < small.degree; ++i)
    if (small.links[i].atom == other) return true;
  return false;
}

std::uint64_t KxLayout2DPairScore(const KxLayout2DTables& t, unsigned a, float ax, float ay, unsigned b, float bx,
                                  float by) {
  const KxLayout2DAtom& ra = t.atoms[a];
  const KxLayout2DAtom& rb = t.atoms[b];
  if (ra.unit == rb.unit) return 0;
  const double dx = static_cast<double>(ax) - bx, dy = static_cast<double>(ay) - by;
  const double d2 = dx * dx + dy * dy;
  if (d2 >= KxLayout2DScoreReach) return 0;
  return KxLayout2DPairScoreAt(d2, ra.hydrogen + rb.hydrogen, [&] { return KxLayout2DBonded(t, a, b); });
}

std::uint64_t KxLayout2DOverlapScore(const KxMolBase& mol, const KxLayout2DTables& t) {
  KxCellGrid grid(1.0);
  for (unsigned idx : t.order) grid.Add(t.atoms[idx].x, t.atoms[idx].y, 0, idx);
  grid.Finish();
  std::uint64_t total = 0;
  std::vector<unsigned> near;
  for (unsigned a : t.order) {
    near.clear();
    grid.NearUnordered(t.atoms[a].x, t.atoms[a].y, 0, near);
    for (unsigned b : near)
      if (b > a) total += KxLayout2DPairScore(t, a, t.atoms[a].x, t.atoms[a].y, b, t.atoms[b].x, t.atoms[b].y);
  }
  return total;
}

}  // namespace KxChem
