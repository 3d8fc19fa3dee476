// How open a drawing of a ring system is: non-bonded atoms that come too close, bonds that
// cross, and bonds drawn at the wrong length, counted on plain points.
#pragma once

#include <utility>
#include <vector>

namespace KxChem {

struct KxDrawingPoint {
  double x, y;
};

using KxDrawingBonds = std::vector<std::pair<unsigned, unsigned>>;

struct KxDrawingQuality {
  unsigned clashes = 0;    // non-bonded pairs closer than 0.3 bond lengths: atoms on atoms
  unsigned stretched = 0;  // bonds shorter than 0.6 or longer than 1.6: a ring closed by force
  unsigned crossings = 0;  // pairs of bonds without a shared atom that cross
  unsigned squashed = 0;   // unbridged small rings with less than 60 percent of their regular polygon's area
  unsigned close = 0;      // non-bonded pairs closer than 0.5
  double distortion = 0;   // sum over the bonds of (length - 1)^2

  // Stretched bonds first (a ring that does not close is no drawing of it), then atoms on atoms,
  // crossings, squashed rings, near contacts, the bond lengths.
  bool BetterThan(const KxDrawingQuality& other) const;
  // No pair within 0.5, no crossing or squashed ring, every bond between 0.95 and 1.05.
  bool Open(const KxDrawingBonds& bonds, const std::vector<KxDrawingPoint>& points) const;
};

using KxDrawingRings = std::vector<std::vector<unsigned>>;

// The quality of points joined by bonds (indices into points), lengths in bond units; rings,
// when given, are the small rings (atoms in ring order) whose area is looked at. Every pair of
// points and of bonds is looked at: meant for one ring system of at most a few hundred atoms.
KxDrawingQuality KxMeasureDrawing(const std::vector<KxDrawingPoint>& points, const KxDrawingBonds& bonds,
                                  const KxDrawingRings* rings = nullptr);

// Whether the segments p1-p2 and q1-q2 cross at a point inside both.
bool KxSegmentsCross(const KxDrawingPoint& p1, const KxDrawingPoint& p2, const KxDrawingPoint& q1,
                     const KxDrawingPoint& q2);

}  // namespace KxChem
