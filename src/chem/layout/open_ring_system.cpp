#include "chem/layout/open_ring_system.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "chem/layout/chain_angles.h"
#include "chem/layout/layout2d_bonds.h"
#include "chem/layout/layout2d_placement.h"
#include "chem/layout/layout2d_tables.h"
#include "chem/layout/macrocycle_layout.h"
#include "chem/layout/ring_angles.h"
#include "chem/layout/ring_cis_trans.h"
#include "chem/layout/ring_drawing_quality.h"
#include "chem/layout/ring_system_stress.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr unsigned kSweeps = 400;
constexpr unsigned kMendSweeps = 60;
constexpr unsigned kSettleRounds = 4;
constexpr unsigned kOutlineRing = 9;
constexpr unsigned kRoundRings = 64;
// Spans of a path of unit bonds at 120 degrees: two bonds, and three turning the same way (cis)
// or alternately (trans).
constexpr double kZigZag2 = 1.7320508075688772, kCis3 = 2.0, kTrans3 = 2.6457513110645907;
// How much harder than other pairs those spans pull: enough to hold the angles where a ring
// drawn round would straighten them.
constexpr double kCisTransPull = 10.0;

struct DenseSystem {
  std::vector<KxAtomBase*> atoms;
  std::vector<unsigned> dense;  // atom index -> position in atoms
  KxDrawingBonds bonds;
  std::vector<const KxBondBase*> cisTrans;  // the cis/trans bonds of large rings
};

DenseSystem Dense(const KxMolBase& system) {
  DenseSystem d;
  d.dense.assign(system.GetMaxAtomIdx(), 0);
  for (KxIter<KxAtomBase> a(system.GetAtoms()); a; ++a) {
    d.dense[a->GetIdx()] = static_cast<unsigned>(d.atoms.size());
    d.atoms.push_back(*a);
  }
  for (KxIter<KxBondBase> b(system.GetBonds()); b; ++b) {
    d.bonds.emplace_back(d.dense[b->GetBgn()->GetIdx()], d.dense[b->GetEnd()->GetIdx()]);
    if (KxIsLargeRingCisTrans(**b)) d.cisTrans.push_back(*b);
  }
  return d;
}

// Where the ring-angle step, the chain step for what it leaves, and the placement walk from the
// first atom put the atoms of the system on its own.
std::vector<KxDrawingPoint> PolygonDrawing(const KxMolBase& system, const DenseSystem& d) {
  KxLayout2DTables t;
  KxLayout2DBuildTables(system, t);
  KxLayout2DInitBonds(system, t);
  KxLayout2DRingAngles(system, t);
  KxLayout2DChainAngles(system, t);
  const unsigned root = t.order.front();
  t.atoms[root].x = t.atoms[root].y = 0;
  KxLayout2DPlaceAll(system, t, root, 1.0, 0.0);
  std::vector<KxDrawingPoint> points;
  for (const KxAtomBase* a : d.atoms) points.push_back({t.atoms[a->GetIdx()].x, t.atoms[a->GetIdx()].y});
  return points;
}

// The hexagon-outline drawing, when the system holds a large ring and the outline fits.
bool OutlineDrawing(KxMolBase& system, const DenseSystem& d, const KxRingSystemBeyond* beyond,
                    std::vector<KxDrawingPoint>& points) {
  if (!KxHasMacrocycle(system, kOutlineRing) || !KxLayoutMacrocycle(system, beyond ? &beyond->branchAtoms : nullptr))
    return false;
  points.clear();
  for (const KxAtomBase* a : d.atoms) {
    double c[3] = {0, 0, 0};
    system.GetAtomCoords(a, c);
    points.push_back({c[0], c[1]});
  }
  return true;
}

void Write(KxMolBase& system, const DenseSystem& d, const std::vector<KxDrawingPoint>& points) {
  for (unsigned i = 0; i < d.atoms.size(); ++i) {
    const float xyz[3] = {static_cast<float>(points[i].x), static_cast<float>(points[i].y), 0.0f};
    system.SetAtomCoords(d.atoms[i], xyz);
  }
}

// How many large-ring cis/trans bonds the points draw on the wrong side and how many with a
// neighbour at the wrong angle, written into system to be judged.
struct Misses {
  unsigned side = 0, angles = 0;
};

Misses CisTransMisses(KxMolBase& system, const DenseSystem& d, const std::vector<KxDrawingPoint>& points) {
  Misses m;
  if (d.cisTrans.empty()) return m;
  Write(system, d, points);
  for (const KxBondBase* b : d.cisTrans) {
    const KxCisTransShown shown = KxCisTransDrawing(system, *b);
    m.side += shown == KxCisTransShown::Side;
    m.angles += shown == KxCisTransShown::Angles;
  }
  return m;
}

// Each cis/trans bond's neighbours pulled to where a zig-zag through the bond puts them: 120
// degrees from the bond, on the sides its value says.
void PullCisTrans(KxRingStress& stress, const DenseSystem& d) {
  for (const KxBondBase* b : d.cisTrans) {
    KxAtomBase *s = b->GetBgn(), *e = b->GetEnd();
    for (KxIter<KxAtomBase> p(s->GetAtoms()); p; ++p) {
      if (*p == e) continue;
      stress.SetTarget(d.dense[p->GetIdx()], d.dense[e->GetIdx()], kZigZag2, kCisTransPull);
      for (KxIter<KxAtomBase> q(e->GetAtoms()); q; ++q) {
        if (*q == s) continue;
        stress.SetTarget(d.dense[s->GetIdx()], d.dense[q->GetIdx()], kZigZag2, kCisTransPull);
        const unsigned value = b->GetStereo({*p, *q}, KxStereoCisTrans);
        if (value == KxStereoCis || value == KxStereoTrans)
          stress.SetTarget(d.dense[p->GetIdx()], d.dense[q->GetIdx()], value == KxStereoCis ? kCis3 : kTrans3,
                          kCisTransPull);
      }
    }
  }
}

// Scaled about the centroid to a median bond of 1.0.
void Normalise(std::vector<KxDrawingPoint>& points, const KxDrawingBonds& bonds) {
  if (bonds.empty() || points.empty()) return;
  std::vector<double> lengths;
  for (const auto& [a, b] : bonds) lengths.push_back(std::hypot(points[a].x - points[b].x, points[a].y - points[b].y));
  std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
  const double median = lengths[lengths.size() / 2];
  if (median < 1e-9) return;
  double cx = 0, cy = 0;
  for (const KxDrawingPoint& p : points) cx += p.x, cy += p.y;
  cx /= points.size(), cy /= points.size();
  for (KxDrawingPoint& p : points) p = {(p.x - cx) / median, (p.y - cy) / median};
}

// The system with a stand-in atom for each bond leaving it, at most two per atom, numbered
// after the system's atoms, heavier atoms first; a stand-in for a branch of three or more atoms
// gets a second atom beyond it, since such a branch needs more room than its first atom. The
// stand-ins for hydrogens come last, so that a measure can leave them out.
struct WithStandIns {
  unsigned atoms = 0;
  KxDrawingBonds bonds;
  std::vector<std::vector<unsigned>> standIns;       // by system atom
  std::vector<std::pair<unsigned, unsigned>> tails;  // (stand-in, the atom beyond it)
  unsigned measured = 0;                             // the atoms before the hydrogens' stand-ins
  KxDrawingBonds measuredBonds;                      // the bonds among them
};

WithStandIns AddStandIns(const DenseSystem& d, const KxRingSystemBeyond* beyond) {
  WithStandIns w;
  w.atoms = static_cast<unsigned>(d.atoms.size());
  w.bonds = d.bonds;
  w.standIns.resize(d.atoms.size());
  auto at = [](const std::vector<unsigned>& v, unsigned idx) { return idx < v.size() ? v[idx] : 0u; };
  for (unsigned i = 0; i < d.atoms.size() && beyond; ++i) {
    const unsigned idx = d.atoms[i]->GetIdx();
    const unsigned bonds = at(beyond->heavy, idx), count = std::min(bonds, 2u);
    const bool branched = at(beyond->branchAtoms, idx) >= bonds + 2;
    for (unsigned k = 0; k < count; ++k) {
      const unsigned standIn = w.atoms++;
      w.standIns[i].push_back(standIn);
      w.bonds.emplace_back(i, standIn);
      if (!branched) continue;
      w.tails.emplace_back(standIn, w.atoms);
      w.bonds.emplace_back(standIn, w.atoms++);
    }
  }
  w.measured = w.atoms;
  w.measuredBonds = w.bonds;
  for (unsigned i = 0; i < d.atoms.size() && beyond; ++i) {
    const unsigned idx = d.atoms[i]->GetIdx();
    const unsigned room = 2 - static_cast<unsigned>(w.standIns[i].size());
    for (unsigned k = 0; k < std::min(at(beyond->hydrogens, idx), room); ++k) {
      w.standIns[i].push_back(w.atoms);
      w.bonds.emplace_back(i, w.atoms++);
    }
  }
  return w;
}

// Stand-ins one bond out from their atoms, fanned about the middle of its widest gap, and the
// atoms beyond them one bond further on.
void PlaceStandIns(std::vector<KxDrawingPoint>& points, const DenseSystem& d, const WithStandIns& w) {
  points.resize(w.atoms);
  std::vector<std::vector<unsigned>> around(d.atoms.size());
  for (const auto& [a, b] : d.bonds) around[a].push_back(b), around[b].push_back(a);
  for (unsigned i = 0; i < d.atoms.size(); ++i) {
    if (w.standIns[i].empty()) continue;
    std::vector<double> angles;
    for (unsigned j : around[i]) angles.push_back(std::atan2(points[j].y - points[i].y, points[j].x - points[i].x));
    std::sort(angles.begin(), angles.end());
    double middle = 0, widest = -1;
    for (size_t k = 0; k < angles.size(); ++k) {
      const double lo = angles[k], hi = k + 1 < angles.size() ? angles[k + 1] : angles[0] + 2 * M_PI;
      if (hi - lo > widest) widest = hi - lo, middle = (lo + hi) / 2;
    }
    const size_t count = w.standIns[i].size();
    for (size_t k = 0; k < count; ++k) {
      const double angle = middle + (count == 1 ? 0.0 : (k == 0 ? -0.5 : 0.5));
      points[w.standIns[i][k]] = {points[i].x + std::cos(angle), points[i].y + std::sin(angle)};
    }
  }
  for (const auto& [standIn, tail] : w.tails) {
    unsigned from = 0;
    for (const auto& [a, b] : w.bonds)
      if (b == standIn) from = a;
    const KxDrawingPoint p = points[standIn], q = points[from];
    points[tail] = {2 * p.x - q.x, 2 * p.y - q.y};
  }
}

struct Drawn {
  std::vector<KxDrawingPoint> points;
  bool polygons;  // the ring-angle step's own drawing
  KxDrawingQuality quality;
  Misses misses;
};

// The refinement in rounds, each ending with the stand-ins put back where the layout will draw
// the substituents, so that the rings make room for them there.
void Settle(const KxRingStress& stress, std::vector<KxDrawingPoint>& points, const DenseSystem& d,
            const WithStandIns& w, unsigned sweeps, bool locally = false) {
  for (unsigned round = 0; round < kSettleRounds; ++round) {
    stress.Refine(points, sweeps / kSettleRounds, locally);
    PlaceStandIns(points, d, w);
  }
}

// Cis/trans bonds on their sides, bonds whole, cis/trans bonds at their angles, atoms off
// atoms, then the rest of the quality.
bool Better(const Drawn& a, const Drawn& b) {
  const auto first = [](const Drawn& c) {
    return std::make_tuple(c.misses.side, c.quality.stretched, c.misses.angles, c.quality.clashes);
  };
  if (first(a) != first(b)) return first(a) < first(b);
  return a.quality.BetterThan(b.quality);
}

// The stand-ins are put back where the layout will draw the substituents before the drawing is
// measured: the refinement may have moved them somewhere roomier.
void Judge(KxMolBase& system, const DenseSystem& d, const WithStandIns& w, const KxRingStress& stress, Drawn& c) {
  PlaceStandIns(c.points, d, w);
  const std::vector<KxDrawingPoint> measured(c.points.begin(), c.points.begin() + w.measured);
  c.quality = KxMeasureDrawing(measured, w.measuredBonds, &stress.Rings());
  c.misses = CisTransMisses(system, d, c.points);
}

// A cis/trans bond drawn on the wrong side or at the wrong angle is turned over: the atoms that
// one end and some other atom of the system cut off, the end's other neighbour among them,
// mirrored across the line through the two. Mirrors keep every bond's length, so they are
// judged as they stand; the best is settled and kept while that makes the drawing better.
void TurnOver(KxMolBase& system, const DenseSystem& d, const WithStandIns& w, const KxRingStress& stress, Drawn& c) {
  const unsigned n = static_cast<unsigned>(c.points.size()), atoms = static_cast<unsigned>(d.atoms.size());
  for (size_t pass = 0; pass < d.cisTrans.size() && c.misses.side + c.misses.angles > 0; ++pass) {
    Drawn best = c;
    for (const KxBondBase* b : d.cisTrans)
      for (const auto& [end, other] :
           {std::make_pair(b->GetBgn(), b->GetEnd()), std::make_pair(b->GetEnd(), b->GetBgn())}) {
        const unsigned e = d.dense[end->GetIdx()], o = d.dense[other->GetIdx()];
        for (KxIter<KxAtomBase> q(end->GetAtoms()); q; ++q) {
          if (*q == other) continue;
          for (unsigned r = 0; r < atoms; ++r) {
            if (r == e || r == o || r == d.dense[q->GetIdx()]) continue;
            const std::vector<unsigned> part = stress.Part(d.dense[q->GetIdx()], e, r);
            if (std::binary_search(part.begin(), part.end(), o) || 2 * part.size() > n) continue;
            Drawn trial = c;
            KxRingStress::Mirror(trial.points, e, r, part);
            Judge(system, d, w, stress, trial);
            if (Better(trial, best)) best = std::move(trial);
          }
        }
      }
    if (!Better(best, c)) break;
    Settle(stress, best.points, d, w, kMendSweeps, true);
    Judge(system, d, w, stress, best);
    if (!Better(best, c)) break;
    c = std::move(best);
  }
}

// The candidates, best first as Better has it. The polygons (with their stand-ins) come first,
// so that they win every tie.
std::vector<Drawn> Candidates(KxMolBase& system, const DenseSystem& d, const WithStandIns& w,
                              const std::vector<KxDrawingPoint>& polygons, const KxRingSystemBeyond* beyond) {
  KxRingStress stress(w.atoms, w.bonds);
  PullCisTrans(stress, d);
  std::vector<Drawn> out;
  std::vector<KxDrawingPoint> start = polygons;
  PlaceStandIns(start, d, w);
  out.push_back({start, true, {}, {}});
  out.push_back({stress.ClassicalStart(), false, {}, {}});
  out.push_back({start, false, {}, {}});
  // The outline shows cis/trans bonds on their sides but may close a bridge by force; refined
  // locally, it keeps the sides and mends the bonds. It stands as drawn too.
  std::vector<KxDrawingPoint> outline;
  const bool haveOutline = OutlineDrawing(system, d, beyond, outline);
  if (haveOutline) {
    PlaceStandIns(outline, d, w);
    out.push_back({outline, false, {}, {}});
  }
  for (size_t k = 1; k < out.size(); ++k) {
    Settle(stress, out[k].points, d, w, kSweeps);
    stress.Untangle(out[k].points);
    Settle(stress, out[k].points, d, w, kMendSweeps);
  }
  if (haveOutline) {
    out.push_back({outline, false, {}, {}});
    Settle(stress, out.back().points, d, w, kSweeps, true);
    out.push_back({outline, false, {}, {}});
  }
  // Where substituents crowd a large ring's cis/trans bonds off their angles, the rings alone
  // may still draw them; the substituents then go where the layout puts them.
  if (!d.cisTrans.empty()) {
    const KxRingStress bare(static_cast<unsigned>(d.atoms.size()), d.bonds);
    std::vector<KxDrawingPoint> points = bare.ClassicalStart();
    bare.Refine(points, kSweeps);
    bare.Untangle(points);
    PlaceStandIns(points, d, w);
    out.push_back({points, false, {}, {}});
  }
  // A large ring drawn round, as a regular polygon, where no outline fits it.
  if (KxHasMacrocycle(system, kOutlineRing)) {
    KxRingStress round(w.atoms, w.bonds, kRoundRings);
    PullCisTrans(round, d);
    out.push_back({round.ClassicalStart(), false, {}, {}});
    Settle(round, out.back().points, d, w, kSweeps);
    round.Untangle(out.back().points);
    Settle(round, out.back().points, d, w, kMendSweeps);
  }
  for (Drawn& c : out) {
    Normalise(c.points, w.bonds);
    Judge(system, d, w, stress, c);
  }
  for (Drawn& c : out)
    if (!c.polygons) TurnOver(system, d, w, stress, c);
  std::stable_sort(out.begin(), out.end(), Better);
  return out;
}

}  // namespace

bool KxDrawRingSystemGraph(KxMolBase& system, const KxRingSystemBeyond* beyond) {
  const unsigned n = system.NumAtoms();
  if (n < 2 || n > KxOpenRingSystemAtoms) return false;
  const DenseSystem d = Dense(system);
  const WithStandIns w = AddStandIns(d, beyond);
  Write(system, d, Candidates(system, d, w, PolygonDrawing(system, d), beyond).front().points);
  return true;
}

bool KxLayoutOpenRingSystem(KxMolBase& system, const KxRingSystemBeyond* beyond) {
  const unsigned n = system.NumAtoms();
  if (n < 4 || n > KxOpenRingSystemAtoms) return false;
  const DenseSystem d = Dense(system);
  const std::vector<KxDrawingPoint> polygons = PolygonDrawing(system, d);
  const KxRingStress plain(n, d.bonds);
  if (plain.Measure(polygons).Open(d.bonds, polygons)) {
    const Misses m = CisTransMisses(system, d, polygons);
    if (m.side == 0 && m.angles == 0) return false;
  }
  const WithStandIns w = AddStandIns(d, beyond);
  const std::vector<Drawn> drawn = Candidates(system, d, w, polygons, beyond);
  if (drawn.front().polygons) return false;
  Write(system, d, drawn.front().points);
  return true;
}

}  // namespace KxChem
