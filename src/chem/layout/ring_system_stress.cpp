/*
 * Draws a ring system from its graph alone by giving each pair of atoms a wanted distance and
 * moving points until the distances fit. The constructor turns bond counts into zig-zag spans,
 * shortens them to polygon chords along rings, and lists the parts that a pair of atoms cuts off.
 * ClassicalStart derives a first drawing from these targets, Refine relaxes it in place, and
 * Untangle mirrors cut-off parts where that improves it. The points belong to the caller;
 * SetTarget affects only the calls made after it.
 */
#include "chem/layout/ring_system_stress.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

namespace KxChem {

namespace {

constexpr unsigned kSmallRing = 8;
constexpr unsigned kUnreached = ~0u;
constexpr unsigned kUntanglePasses = 4;
constexpr unsigned kSettleSweeps = 60;
// A local refinement pulls pairs up to three bonds apart to their spans, and pushes others only
// when closer than kRoom.
constexpr double kLocalSpan = 2.65, kRoom = 1.5;

// The span of a zig-zag path of k bonds at 120 degrees.
double ZigZagSpan(unsigned k) {
  // Each bond advances by cos 30°, and an odd path also ends half a bond to the side. One bond
  // gives 1, two give 1.732 and three give 2.646, which is just under kLocalSpan; four give 3.464.
  const double half = 0.8660254037844386 * k;
  return k % 2 ? std::sqrt(half * half + 0.25) : half;
}

// Hop counts from source over the bonds.
void Hops(const std::vector<std::vector<unsigned>>& neighbours, unsigned source, std::vector<unsigned>& hops) {
  // Breadth first, so the first count an atom receives is its smallest; atoms that cannot be
  // reached keep kUnreached.
  hops.assign(neighbours.size(), kUnreached);
  std::deque<unsigned> queue{source};
  hops[source] = 0;
  while (!queue.empty()) {
    const unsigned u = queue.front();
    queue.pop_front();
    for (unsigned v : neighbours[u])
      if (hops[v] == kUnreached) hops[v] = hops[u] + 1, queue.push_back(v);
  }
}

// The smallest ring through each bond, of at most largest atoms, each once, in ring order.
std::vector<std::vector<unsigned>> SmallRings(const std::vector<std::vector<unsigned>>& neighbours,
                                              const KxDrawingBonds& bonds, unsigned largest) {
  std::vector<std::vector<unsigned>> rings;
  std::set<std::vector<unsigned>> seen;
  std::vector<unsigned> parent(neighbours.size()), depth(neighbours.size());
  for (const auto& [a, b] : bonds) {
    std::fill(depth.begin(), depth.end(), kUnreached);
    std::deque<unsigned> queue{a};
    depth[a] = 0;
    bool found = false;
    while (!queue.empty() && !found) {
      const unsigned u = queue.front();
      queue.pop_front();
      // A new atom reached from u would close a ring of depth[u] + 2 atoms. With largest 8, an
      // atom at depth 6 may still close a ring of 8, and one at depth 7 ends the search.
      if (depth[u] + 1 >= largest) break;
      for (unsigned v : neighbours[u]) {
        // The bond a-b itself is barred, so b can only be reached the other way round, which makes
        // the path a ring.
        if ((u == a && v == b) || depth[v] != kUnreached) continue;
        depth[v] = depth[u] + 1, parent[v] = u;
        if (v == b) {
          found = true;
          break;
        }
        queue.push_back(v);
      }
    }
    if (!found) continue;
    std::vector<unsigned> ring;
    // Following the parents from b back to a lists the atoms in ring order, with the bond a-b
    // closing the ring.
    for (unsigned x = b; x != a; x = parent[x]) ring.push_back(x);
    ring.push_back(a);
    std::vector<unsigned> key = ring;
    // The same ring turns up from several of its bonds in different rotations; the sorted atoms
    // identify it.
    std::sort(key.begin(), key.end());
    if (seen.insert(key).second) rings.push_back(ring);
  }
  return rings;
}

// The atoms reached from start without passing the cut atoms u and v.
std::vector<unsigned> Reach(const std::vector<std::vector<unsigned>>& neighbours, unsigned start, unsigned u,
                            unsigned v, std::vector<char>& seen) {
  std::vector<unsigned> out{start}, stack{start};
  // The marks belong to the caller and stay set, so FindCuts can share them between calls and
  // start each part just once. The start must be neither u nor v.
  seen[start] = 1;
  while (!stack.empty()) {
    const unsigned x = stack.back();
    stack.pop_back();
    for (unsigned y : neighbours[x]) {
      if (y == u || y == v || seen[y]) continue;
      seen[y] = 1;
      out.push_back(y);
      stack.push_back(y);
    }
  }
  // Sorted so that equal parts compare equal in the set FindCuts keeps.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

KxRingStress::KxRingStress(unsigned atoms, const KxDrawingBonds& bonds, unsigned polygons)
    : m_n(atoms), m_bonds(bonds), m_neighbours(atoms), m_target(static_cast<size_t>(atoms) * atoms, 0.0) {
  for (const auto& [a, b] : bonds) {
    m_neighbours[a].push_back(b);
    m_neighbours[b].push_back(a);
  }
  std::vector<unsigned> hops;
  std::vector<unsigned> hopTable(static_cast<size_t>(atoms) * atoms, kUnreached);
  for (unsigned i = 0; i < atoms; ++i) {
    Hops(m_neighbours, i, hops);
    for (unsigned j = 0; j < atoms; ++j) {
      hopTable[static_cast<size_t>(i) * atoms + j] = hops[j];
      // Unconnected atoms (never in one ring system) are kept apart like far ones.
      m_target[static_cast<size_t>(i) * atoms + j] = i == j ? 0.0 : ZigZagSpan(hops[j] == kUnreached ? atoms : hops[j]);
    }
  }
  // Along a small ring the drawing is its regular polygon, where the ring is the shortest way.
  const std::vector<std::vector<unsigned>> round = SmallRings(m_neighbours, bonds, std::max(polygons, kSmallRing));
  // Rings above kSmallRing, found when polygons is larger, shape the targets below but are not
  // kept in m_rings.
  for (const std::vector<unsigned>& ring : round)
    if (ring.size() <= kSmallRing) m_rings.push_back(ring);
  for (const std::vector<unsigned>& ring : round) {
    const unsigned k = static_cast<unsigned>(ring.size());
    const double radius = 0.5 / std::sin(M_PI / k);
    for (unsigned x = 0; x < k; ++x)
      for (unsigned y = x + 1; y < k; ++y) {
        const unsigned s = std::min(y - x, k - (y - x));
        const size_t at = static_cast<size_t>(ring[x]) * atoms + ring[y];
        // Neighbours already have target 1. Where the hop count differs from s, another ring
        // offers a shorter way, and this polygon does not decide the distance.
        if (s < 2 || hopTable[at] != s) continue;
        const double chord = 2 * radius * std::sin(M_PI * s / k);
        const size_t back = static_cast<size_t>(ring[y]) * atoms + ring[x];
        // The smaller value wins, also between two rings sharing the pair. Opposite atoms of a
        // hexagon drop from 2.646 to 2, while the second neighbours in an 8-ring keep 1.732
        // because their chord is 1.848.
        m_target[at] = m_target[back] = std::min(m_target[at], chord);
      }
  }
  m_weight.resize(m_target.size());
  // Near pairs weigh more than far ones: a target of 1 weighs 1 and a target of 2 weighs 0.25. The
  // zero diagonal is kept out of the division.
  for (size_t k = 0; k < m_target.size(); ++k) m_weight[k] = m_target[k] > 0 ? 1.0 / (m_target[k] * m_target[k]) : 0.0;
  FindCuts();
}

// Both halves of the symmetric tables are written. A weight of 1 gives the pair the constructor's
// usual weighting, and distance must not be 0 because it is divided by.
void KxRingStress::SetTarget(unsigned i, unsigned j, double distance, double weight) {
  const size_t at = static_cast<size_t>(i) * m_n + j, back = static_cast<size_t>(j) * m_n + i;
  m_target[at] = m_target[back] = distance;
  m_weight[at] = m_weight[back] = weight / (distance * distance);
}

// Classical multidimensional scaling: the two strongest eigenvectors of a matrix made from the
// targets become the x and y coordinates. Nothing is random, so equal targets give equal drawings.
std::vector<KxDrawingPoint> KxRingStress::ClassicalStart() const {
  const unsigned n = m_n;
  std::vector<KxDrawingPoint> points(n, {0, 0});
  if (n < 2) return points;
  // The double-centred matrix of squared targets, shifted so that its widest directions are its
  // largest eigenvalues.
  std::vector<double> b(static_cast<size_t>(n) * n), row(n, 0.0);
  double all = 0;
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = 0; j < n; ++j) {
      const double t2 = Target(i, j) * Target(i, j);
      b[static_cast<size_t>(i) * n + j] = t2;
      row[i] += t2 / n;
      all += t2 / (static_cast<double>(n) * n);
    }
  double shift = 0;
  for (unsigned i = 0; i < n; ++i) {
    double sum = 0;
    for (unsigned j = 0; j < n; ++j) {
      double& v = b[static_cast<size_t>(i) * n + j];
      // Taking off the row means and adding the overall mean turns squared distances into inner
      // products about the centre of the points.
      v = -0.5 * (v - row[i] - row[j] + all);
      sum += std::fabs(v);
    }
    // No eigenvalue is larger in size than the largest absolute row sum. Adding that to the
    // diagonal makes all of them non-negative, so the iteration cannot settle on a strongly
    // negative one.
    shift = std::max(shift, sum);
  }
  for (unsigned i = 0; i < n; ++i) b[static_cast<size_t>(i) * n + i] += shift;
  // Subspace iteration on two vectors from a fixed start: the dominant plane, also where its two
  // eigenvalues are equal (a ring drawn round).
  std::vector<double> q0(n), q1(n), z0(n), z1(n);
  for (unsigned i = 0; i < n; ++i) q0[i] = std::cos(0.7 * i + 0.3), q1[i] = std::sin(1.3 * i + 0.1);
  // Scales a to length 1, removes its share from c and scales c too. Without this both vectors
  // would drift to the same eigenvector; a vanishing length is replaced by 1 to avoid dividing by
  // zero.
  auto orthonormalise = [n](std::vector<double>& a, std::vector<double>& c) {
    double na = 0;
    for (double v : a) na += v * v;
    na = std::sqrt(na);
    if (na < 1e-300) na = 1;
    for (double& v : a) v /= na;
    double dot = 0;
    for (unsigned i = 0; i < n; ++i) dot += a[i] * c[i];
    double nc = 0;
    for (unsigned i = 0; i < n; ++i) c[i] -= dot * a[i], nc += c[i] * c[i];
    nc = std::sqrt(nc);
    if (nc < 1e-300) nc = 1;
    for (double& v : c) v /= nc;
  };
  orthonormalise(q0, q1);
  double lambda0 = 0, lambda1 = 0;
  for (int iteration = 0; iteration < 200; ++iteration) {
    for (unsigned i = 0; i < n; ++i) {
      double s0 = 0, s1 = 0;
      const double* r = &b[static_cast<size_t>(i) * n];
      for (unsigned j = 0; j < n; ++j) s0 += r[j] * q0[j], s1 += r[j] * q1[j];
      z0[i] = s0, z1[i] = s1;
    }
    lambda0 = lambda1 = 0;
    // Since q0 and q1 have length 1, these products estimate the eigenvalues; they must be taken
    // before the swap replaces the old vectors.
    for (unsigned i = 0; i < n; ++i) lambda0 += q0[i] * z0[i], lambda1 += q1[i] * z1[i];
    q0.swap(z0), q1.swap(z1);
    orthonormalise(q0, q1);
  }
  // The shift comes off again to recover the true eigenvalues. The floor keeps the root real and
  // leaves a scale of at least 0.001 in each direction.
  const double s0 = std::sqrt(std::max(lambda0 - shift, 1e-6)), s1 = std::sqrt(std::max(lambda1 - shift, 1e-6));
  for (unsigned i = 0; i < n; ++i) points[i] = {q0[i] * s0, q1[i] * s1};
  return points;
}

// Moves each atom in turn to the weighted mean of the places the other atoms want it, each at its
// target distance along the present direction. Atoms later in a sweep already see the earlier
// moves. With one partner at 0, target 1 and the atom at 3, the new place is 0 + 1 * 3 / 3 = 1.
void KxRingStress::Refine(std::vector<KxDrawingPoint>& points, unsigned sweeps, bool locally) const {
  const unsigned n = m_n;
  for (unsigned sweep = 0; sweep < sweeps; ++sweep) {
    double moved = 0;
    for (unsigned i = 0; i < n; ++i) {
      double sx = 0, sy = 0, weights = 0;
      const KxDrawingPoint p = points[i];
      for (unsigned j = 0; j < n; ++j) {
        if (j == i) continue;
        double t = Target(i, j), w = Weight(i, j);
        const double dx = p.x - points[j].x, dy = p.y - points[j].y, d = std::sqrt(dx * dx + dy * dy);
        if (locally && t > kLocalSpan) {
          // In local mode a far pair that already has room exerts no pull, so distant parts of the
          // drawing may settle freely.
          if (d >= kRoom) continue;
          t = kRoom, w = 1.0 / (kRoom * kRoom);
        }
        sx += w * points[j].x, sy += w * points[j].y;
        // Coincident atoms have no direction between them, so only the partner's position counts
        // and the division by zero is avoided.
        if (d > 1e-12) sx += w * t * dx / d, sy += w * t * dy / d;
        weights += w;
      }
      const KxDrawingPoint next{sx / weights, sy / weights};
      moved = std::max(moved, std::hypot(next.x - p.x, next.y - p.y));
      points[i] = next;
    }
    // Stops early once no atom moved by 0.0001 bond lengths in a whole sweep.
    if (moved < 1e-4) break;
  }
}

std::vector<unsigned> KxRingStress::Part(unsigned start, unsigned u, unsigned v) const {
  std::vector<char> seen(m_n, 0);
  return Reach(m_neighbours, start, u, v, seen);
}

// Reflects the atoms across the line through u and v: twice the part along the line, less the
// offset. With the line along x from the origin, (2, 1) becomes (4 - 2, 0 - 1) = (2, -1).
// Distances to u and v stay the same, so bonds to the cut atoms keep their length.
void KxRingStress::Mirror(std::vector<KxDrawingPoint>& points, unsigned u, unsigned v,
                          const std::vector<unsigned>& atoms) {
  const KxDrawingPoint p = points[u];
  double dx = points[v].x - p.x, dy = points[v].y - p.y;
  const double length = std::hypot(dx, dy);
  // Two points on the same spot define no line, so the drawing is left as it is.
  if (length < 1e-9) return;
  dx /= length, dy /= length;
  for (unsigned i : atoms) {
    const double rx = points[i].x - p.x, ry = points[i].y - p.y, along = rx * dx + ry * dy;
    points[i] = {p.x + 2 * along * dx - rx, p.y + 2 * along * dy - ry};
  }
}

void KxRingStress::FindCuts() {
  const unsigned n = m_n;
  std::vector<char> seen(n);
  std::set<std::vector<unsigned>> listed;
  for (unsigned u = 0; u < n; ++u) {
    // Only atoms with at least three neighbours can be cut atoms here, so a plain ring has no
    // cuts.
    if (m_neighbours[u].size() < 3) continue;
    for (unsigned v = u + 1; v < n; ++v) {
      if (m_neighbours[v].size() < 3) continue;
      std::fill(seen.begin(), seen.end(), 0);
      std::vector<std::vector<unsigned>> parts;
      for (unsigned s = 0; s < n; ++s)
        if (s != u && s != v && !seen[s]) parts.push_back(Reach(m_neighbours, s, u, v, seen));
      // With a single part, mirroring would merely turn over the rest of the drawing as a whole.
      if (parts.size() < 2) continue;
      // Parts above half the atoms are left out. Naphthalene, cut at its two shared atoms, has two
      // parts of 4 among 10 atoms, so both are listed. A part found under several pairs stays with
      // the first; the set copies it before it is moved into the cut.
      for (std::vector<unsigned>& part : parts)
        if (2 * part.size() <= n && listed.insert(part).second) m_cuts.push_back({u, v, std::move(part)});
    }
  }
}

// Greedy search over the cuts: each mirroring starts from the best drawing so far and is kept only
// if it measures better, so the result is never worse than the input.
void KxRingStress::Untangle(std::vector<KxDrawingPoint>& points) const {
  KxDrawingQuality quality = Measure(points);
  for (unsigned pass = 0; pass < kUntanglePasses; ++pass) {
    if (quality.crossings == 0 && quality.squashed == 0 && quality.close == 0) return;
    bool improved = false;
    for (const Cut& cut : m_cuts) {
      std::vector<KxDrawingPoint> trial = points;
      Mirror(trial, cut.u, cut.v, cut.atoms);
      KxDrawingQuality q = Measure(trial);
      if (!q.BetterThan(quality)) continue;
      std::vector<KxDrawingPoint> settled = trial;
      Refine(settled, kSettleSweeps);
      const KxDrawingQuality s = Measure(settled);
      // Settling may spoil what the mirroring gained, so the settled points are taken only when
      // they beat the mirrored ones.
      if (s.BetterThan(q)) trial.swap(settled), q = s;
      points.swap(trial);
      quality = q;
      improved = true;
    }
    // A pass without success would repeat itself exactly, so it ends the search.
    if (!improved) return;
  }
}

}  // namespace KxChem
