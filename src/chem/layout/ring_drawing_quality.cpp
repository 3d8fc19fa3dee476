/*
 * Scores a drawing by counting its faults on plain points, so that two drawings of the same ring
 * system can be ranked. KxMeasureDrawing goes over the bonds, then the pairs of points, then the
 * pairs of bonds and last the rings, if given, and fills one KxDrawingQuality. BetterThan ranks
 * two such results, and Open applies a stricter test that reads the bond lengths again from the
 * points.
 */
#include "chem/layout/ring_drawing_quality.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace KxChem {

namespace {

// Both limits are squared so that they compare with squared distances, without a root for each
// pair of points.
constexpr double kClash2 = 0.3 * 0.3;
constexpr double kClose2 = 0.5 * 0.5;
constexpr double kOpenLengthSlack = 0.05;
constexpr double kShortest = 0.6, kLongest = 1.6;
constexpr double kSquashedArea = 0.6;

// Which side of a -> b the point c lies on: 1, -1, or 0 within rounding of the line.
int Orientation(const KxDrawingPoint& a, const KxDrawingPoint& b, const KxDrawingPoint& c) {
  const double v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return (v > 1e-9) - (v < -1e-9);
}

// A ring sharing three or more atoms with another is crossed by a bridge, and no flat drawing
// gives it its polygon's area (the rings of norbornane), so its area says nothing.
bool Bridged(const std::vector<unsigned>& ring, const KxDrawingRings& rings) {
  for (const std::vector<unsigned>& other : rings) {
    // The ring itself is recognised by address, so the argument must be an element of rings and
    // not a copy; a copy would share all its atoms with the original and count as bridged.
    if (&other == &ring) continue;
    unsigned shared = 0;
    for (unsigned a : ring) shared += std::find(other.begin(), other.end(), a) != other.end();
    if (shared >= 3) return true;
  }
  return false;
}

}  // namespace

bool KxDrawingQuality::BetterThan(const KxDrawingQuality& other) const {
  // The tuples compare field by field, so a later count matters only when all earlier ones are
  // equal: one stretched bond loses to any number of clashes.
  return std::tie(stretched, clashes, crossings, squashed, close, distortion) <
         std::tie(other.stretched, other.clashes, other.crossings, other.squashed, other.close, other.distortion);
}

bool KxDrawingQuality::Open(const KxDrawingBonds& bonds, const std::vector<KxDrawingPoint>& points) const {
  if (clashes || stretched || crossings || squashed || close) return false;
  for (const auto& [a, b] : bonds) {
    const double length = std::hypot(points[a].x - points[b].x, points[a].y - points[b].y);
    if (std::fabs(length - 1.0) > kOpenLengthSlack) return false;
  }
  return true;
}

bool KxSegmentsCross(const KxDrawingPoint& p1, const KxDrawingPoint& p2, const KxDrawingPoint& q1,
                     const KxDrawingPoint& q2) {
  // Each segment must have the other's ends strictly on opposite sides. An end lying on the other
  // line gives a product of 0, so touching or collinear segments do not cross.
  return Orientation(p1, p2, q1) * Orientation(p1, p2, q2) < 0 && Orientation(q1, q2, p1) * Orientation(q1, q2, p2) < 0;
}

KxDrawingQuality KxMeasureDrawing(const std::vector<KxDrawingPoint>& points, const KxDrawingBonds& bonds,
                                  const KxDrawingRings* rings) {
  KxDrawingQuality q;
  std::set<std::pair<unsigned, unsigned>> bonded;
  for (const auto& [a, b] : bonds) {
    // The smaller index goes first because the pair loop below looks up {i, j} with i < j.
    bonded.emplace(std::min(a, b), std::max(a, b));
    const double length = std::hypot(points[a].x - points[b].x, points[a].y - points[b].y);
    q.distortion += (length - 1.0) * (length - 1.0);
    if (length < kShortest || length > kLongest) ++q.stretched;
  }
  const unsigned n = static_cast<unsigned>(points.size());
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = i + 1; j < n; ++j) {
      const double dx = points[i].x - points[j].x, dy = points[i].y - points[j].y, d2 = dx * dx + dy * dy;
      if (d2 >= kClose2 || bonded.count({i, j})) continue;
      // A clash is also counted as close, since its distance lies below both limits.
      ++q.close;
      if (d2 < kClash2) ++q.clashes;
    }
  for (size_t k = 0; k < bonds.size(); ++k)
    for (size_t m = k + 1; m < bonds.size(); ++m) {
      const auto [a, b] = bonds[k];
      const auto [c, d] = bonds[m];
      if (a == c || a == d || b == c || b == d) continue;
      if (KxSegmentsCross(points[a], points[b], points[c], points[d])) ++q.crossings;
    }
  if (rings)
    for (const std::vector<unsigned>& ring : *rings) {
      if (Bridged(ring, *rings)) continue;
      const size_t k = ring.size();
      double area = 0, perimeter = 0;
      for (size_t i = 0; i < k; ++i) {
        const KxDrawingPoint &p = points[ring[i]], &r = points[ring[(i + 1) % k]];
        // The cross products add up to twice the signed area; the sign depends on the ring's
        // direction, hence fabs and the halving below.
        area += p.x * r.y - r.x * p.y;
        perimeter += std::hypot(r.x - p.x, r.y - p.y);
      }
      const double side = perimeter / k;
      // The polygon takes the ring's own mean side, so an evenly scaled ring is not squashed. A
      // hexagon of side 1 has area 6 / (4 tan 30°) = 2.598 and counts as squashed below 1.559.
      const double regular = k * side * side / (4 * std::tan(M_PI / k));
      if (std::fabs(area) / 2 < kSquashedArea * regular) ++q.squashed;
    }
  return q;
}

}  // namespace KxChem
