/*
 * Sums crowding penalties over pairs of placed atoms, reading positions from the layout tables and
 * changing nothing there. The total comes either from a double loop over the placement order or,
 * for larger or far-flung layouts, from a cell grid that offers only nearby atoms. Both routes
 * score through the same pair function, which asks about bonding only when a hydrogen is involved.
 */
#include "chem/layout/overlap_score.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "chem/perception/cell_grid.h"

namespace KxChem {

// Scans the shorter link list of the two, which relies on a bond being listed at both of its
// atoms.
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
  // At d2 = 0.6 an unbonded pair without hydrogen scores 10 (below 0.75); a hydrogen sum of 1
  // lowers the limits to 0.759 and 0.53, so it scores 1.
  return KxLayout2DPairScoreAt(d2, ra.hydrogen + rb.hydrogen, [&] { return KxLayout2DBonded(t, a, b); });
}

std::uint64_t KxLayout2DOverlapScore(const KxMolBase& mol, const KxLayout2DTables& t, std::uint64_t limit) {
  // A few dozen atoms are quicker to pair directly than to put in cells. The grid leaves out
  // points that are not finite, and so does this; far points go to the grid.
  constexpr std::size_t kDirect = 64;
  if (t.order.size() <= kDirect) {
    bool plain = true;
    for (unsigned idx : t.order) {
      const float x = t.atoms[idx].x, y = t.atoms[idx].y;
      // The negated tests let NaN pass as plain, to be skipped below, while an infinity clears the
      // flag.
      plain &= !(std::fabs(x) >= 1e6f) && !(std::fabs(y) >= 1e6f);
    }
    if (plain) {
      std::uint64_t total = 0;
      // The limit is tested between rows, so the result may overshoot it.
      for (std::size_t i = 0; i < t.order.size() && total < limit; ++i) {
        const unsigned a = t.order[i];
        const float ax = t.atoms[a].x, ay = t.atoms[a].y;
        if (!std::isfinite(ax) || !std::isfinite(ay)) continue;
        for (std::size_t j = i + 1; j < t.order.size(); ++j) {
          const unsigned b = t.order[j];
          const float bx = t.atoms[b].x, by = t.atoms[b].y;
          if (!std::isfinite(bx) || !std::isfinite(by)) continue;
          total += KxLayout2DPairScore(t, a, ax, ay, b, bx, by);
        }
      }
      return total;
    }
  }
  KxCellGrid grid(1.0);
  for (unsigned idx : t.order) grid.Add(t.atoms[idx].x, t.atoms[idx].y, 0, idx);
  grid.Finish();
  std::uint64_t total = 0;
  std::vector<unsigned> near;
  for (unsigned a : t.order) {
    if (total >= limit) break;
    near.clear();
    grid.NearUnordered(t.atoms[a].x, t.atoms[a].y, 0, near);
    // A close pair turns up from both of its atoms, and b > a counts it once and drops the atom
    // itself.
    for (unsigned b : near)
      if (b > a) total += KxLayout2DPairScore(t, a, t.atoms[a].x, t.atoms[a].y, b, t.atoms[b].x, t.atoms[b].y);
  }
  return total;
}

}  // namespace KxChem
