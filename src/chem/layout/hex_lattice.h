// The lattice of unit hexagons that macrocycle outlines are drawn on: cells in axial
// coordinates, the corners where three cells meet, and their plane positions.
#pragma once

#include <array>
#include <cstdlib>

namespace KxChem {

// A cell (q, r). Its neighbours, in the order every walk over them uses: (q+1, r), (q+1, r-1),
// (q, r-1), (q-1, r), (q-1, r+1), (q, r+1).
struct KxHexCell {
  int q = 0, r = 0;

  bool operator==(const KxHexCell& o) const { return q == o.q && r == o.r; }
  bool operator!=(const KxHexCell& o) const { return !(*this == o); }
  bool operator<(const KxHexCell& o) const { return q != o.q ? q < o.q : r < o.r; }

  KxHexCell Neighbour(int i) const;
  // Hex distance from the origin: the largest of |q|, |r| and |q + r|.
  int Distance() const;
  // The six corners, clockwise (y up) from (q+1, r, -q-r); side i runs from corner i to corner
  // i + 1 and borders neighbour (i + 1) mod 6.
  std::array<struct KxHexVertex, 6> Corners() const;
};

// A corner (x, y, z) with x + y + z = s, s = +1 or -1; the cells (x - s, y), (x, y - s) and
// (x, y) meet there. Adjacent corners have opposite s.
struct KxHexVertex {
  int x = 0, y = 0, z = 0;

  bool operator==(const KxHexVertex& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const KxHexVertex& o) const { return !(*this == o); }
  bool operator<(const KxHexVertex& o) const {
    return x != o.x ? x < o.x : y != o.y ? y < o.y : z < o.z;
  }

  int S() const { return x + y + z; }
  // The three cells in the order (x - s, y), (x, y - s), (x, y).
  std::array<KxHexCell, 3> Cells() const;
  // Plane position: X = (x - z)·√3/2, Y = y - x/2 - z/2, so that cell (0, 0) has its corners at
  // distance 1 from the origin.
  float PlaneX() const;
  float PlaneY() const;
};

}  // namespace KxChem
