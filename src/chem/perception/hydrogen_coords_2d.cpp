/*
 * Lays out the explicit hydrogens around each heavy atom in the drawing plane. PlaceAtom splits
 * the neighbours into hydrogens and heavy positions, tries fixed angles for up to two heavy
 * neighbours, and otherwise drops the hydrogens one at a time into the widest angular gap. A
 * hydrogen placed that way joins the list of points, so the next one sees it. One bond length,
 * taken from the bonds between heavy atoms, serves all centres of a call.
 */
#include "chem/perception/hydrogen_coords_2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chem/model/conf_geometry.h"
#include "chem/model/mdl_stereo_data.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

struct P {
  double x = 0, y = 0, z = 0;
};

P Get(const KxMolBase& mol, const KxAtomBase* atom) {
  double v[3] = {0, 0, 0};
  mol.GetAtomCoords(atom, v);
  return {v[0], v[1], v[2]};
}

void Put(KxMolBase& mol, const KxAtomBase* atom, const P& p) {
  const double v[3] = {p.x, p.y, p.z};
  mol.SetAtomCoords(atom, v);
}

// (x, y) rotated counter-clockwise by degrees.
P Rotated(double x, double y, double degrees) {
  const double r = degrees / KxDegreesPerRadian;
  return {x * std::cos(r) - y * std::sin(r), y * std::cos(r) + x * std::sin(r), 0};
}

// Bonds to hydrogen are left out, so the old hydrogen positions have no influence on the new
// length. Heavy bonds of 1.4 and 1.6 average 1.5 and give 1.125.
double HydrogenBondLength(const KxMolBase& mol) {
  double sum = 0;
  unsigned count = 0;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    const KxAtomBase* a = b->GetBgn();
    const KxAtomBase* c = b->GetEnd();
    if (!a || !c || a->GetAtomicNum() == 1 || c->GetAtomicNum() == 1) continue;
    sum += KxGetDistance(mol, a, c);
    ++count;
  }
  return 0.75 * (count ? sum / count : 1.0);
}

// A point beside the centre at length len along (dx, dy, dz); the centre itself for a zero one.
P Along(const P& c, double dx, double dy, double dz, double len) {
  const double n = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (n == 0) return c;
  return {c.x + len * dx / n, c.y + len * dy / n, c.z + len * dz / n};
}

// The xy vector (dx, dy) scaled to len, unchanged when it has no length.
void ScaleXY(double& dx, double& dy, double len) {
  const double n = std::sqrt(dx * dx + dy * dy);
  if (n == 0) return;
  dx *= len / n;
  dy *= len / n;
}

// Degrees from one point to the other about the centre, from -180 to 180, positive
// counter-clockwise. Only x and y count.
double SignedAngle(const P& c, const P& from, const P& to) {
  const double ax = from.x - c.x, ay = from.y - c.y, bx = to.x - c.x, by = to.y - c.y;
  return std::atan2(ax * by - ay * bx, ax * bx + ay * by) * KxDegreesPerRadian;
}

// Degrees from 0 to 180, with z included; 0 when either point lies on the centre.
double UnsignedAngle(const P& c, const P& a, const P& b) {
  const double ax = a.x - c.x, ay = a.y - c.y, az = a.z - c.z;
  const double bx = b.x - c.x, by = b.y - c.y, bz = b.z - c.z;
  const double la = std::sqrt(ax * ax + ay * ay + az * az), lb = std::sqrt(bx * bx + by * by + bz * bz);
  if (la == 0 || lb == 0) return 0;
  const double cosine = (ax * bx + ay * by + az * bz) / (la * lb);
  // Rounding can push the cosine of parallel vectors just past 1 or -1, where acos gives no
  // number.
  if (cosine >= 1) return 0;
  if (cosine <= -1) return 180;
  return std::acos(cosine) * KxDegreesPerRadian;
}

// One hydrogen into the widest gap between the points of the list (the first `heavy` of them
// can open a gap, any can close one). False when no gap with a partner is found.
bool PlaceInWidestGap(const P& c, const std::vector<P>& list, size_t heavy, double len, P& out) {
  // Below any real gap, so a gap of 0 can still be taken, and a value still negative after the
  // loop means that no point had a partner.
  double bestGap = -1;
  size_t bestP = 0, bestR = 0;
  for (size_t p = 0; p < heavy; ++p) {
    size_t nearest = list.size();
    double nearestAngle = 0;
    for (size_t q = 0; q < list.size(); ++q) {
      if (q == p) continue;
      const double a = UnsignedAngle(c, list[p], list[q]);
      if (nearest == list.size() || a < nearestAngle) {
        nearest = q;
        nearestAngle = a;
      }
    }
    if (nearest == list.size()) continue;
    // The side of the nearest point decides which way to turn: the gap of p is measured away from
    // it. With points at 0, 100 and 200, the nearest to 0 is 100, so the turn is clockwise and
    // meets 200 after 160 degrees.
    const double toNearest = SignedAngle(c, list[p], list[nearest]);
    size_t partner = nearest;
    double gap = std::fabs(toNearest);
    if (list.size() != 2) {
      const bool clockwise = toNearest > 0;
      partner = list.size();
      for (size_t q = 0; q < list.size(); ++q) {
        if (q == p) continue;
        const double s = SignedAngle(c, list[p], list[q]);
        // Brings the signed angle to a turn of 0 to 360 in the chosen direction, so the smallest
        // value is the first point met. Clockwise, 100 becomes 260 and -160 becomes 160.
        const double a = clockwise ? (s > 0 ? 360 - s : -s) : (s < 0 ? s + 360 : s);
        if (partner == list.size() || a < gap) {
          partner = q;
          gap = a;
        }
      }
    }
    if (!(gap > bestGap)) continue;  // also skips a gap that is not a number
    bestGap = gap;
    bestP = p;
    bestR = partner;
  }
  if (bestGap < 0) return false;
  // The sum of the vectors from both points to the centre points away from the space between them.
  double sx = (c.x - list[bestP].x) + (c.x - list[bestR].x);
  double sy = (c.y - list[bestP].y) + (c.y - list[bestR].y);
  double sz = (c.z - list[bestP].z) + (c.z - list[bestR].z);
  const double n = std::sqrt(sx * sx + sy * sy + sz * sz);
  if (n != 0) {
    sx *= len / n;
    sy *= len / n;
    sz *= len / n;
  }
  // Below 180 the gap lies between the two points, so the vector is reversed; a wider gap lies on
  // the far side. For the gap of 160 between 200 and 360 the hydrogen goes to 280.
  const double sign = bestGap >= 180 ? 1 : -1;
  out = {c.x + sign * sx, c.y + sign * sy, c.z + sign * sz};
  return true;
}

// The table rows for few neighbours; false when none applies.
bool PlaceByTable(KxMolBase& mol, const P& c, const std::vector<P>& heavy, const std::vector<KxAtomBase*>& hs,
                  double len) {
  const size_t nh = hs.size();
  if (heavy.empty()) {
    // PlaceAtom has already returned for an atom without hydrogens, so nh is at least 1 in the
    // division. Two hydrogens are drawn bent, at 0 and 120, instead of in a line.
    const double step = nh == 2 ? 120.0 : 360.0 / static_cast<double>(nh);
    for (size_t i = 0; i < nh; ++i) {
      const P d = Rotated(len, 0, step * static_cast<double>(i));
      Put(mol, hs[i], {c.x + d.x, c.y + d.y, c.z});
    }
    return true;
  }
  if (heavy.size() == 1) {
    const P& a = heavy[0];
    if (nh == 1) {
      Put(mol, hs[0], Along(c, c.x - a.x, c.y - a.y, c.z - a.z, len));
      return true;
    }
    // Four or more hydrogens beside one heavy neighbour have no row here, and PlaceAtom then gives
    // up on the atom.
    if (nh != 2 && nh != 3) return false;
    // The angles are counted from the direction of the heavy neighbour. For a neighbour at 90, two
    // hydrogens go to 210 and 330.
    double vx = a.x - c.x, vy = a.y - c.y;
    ScaleXY(vx, vy, len);
    static const double two[] = {120, 240}, three[] = {120, 180, 240};
    const double* angles = nh == 2 ? two : three;
    for (size_t i = 0; i < nh; ++i) {
      const P d = Rotated(vx, vy, angles[i]);
      Put(mol, hs[i], {c.x + d.x, c.y + d.y, c.z});
    }
    return true;
  }
  if (heavy.size() == 2 && (nh == 1 || nh == 2)) {
    const P& a1 = heavy[0];
    const P& a2 = heavy[1];
    double sx = (a1.x - c.x) + (a2.x - c.x), sy = (a1.y - c.y) + (a2.y - c.y);
    const double sz = (a1.z - c.z) + (a2.z - c.z);
    if (nh == 1) {
      Put(mol, hs[0], Along(c, -sx, -sy, -sz, len));
      return true;
    }
    ScaleXY(sx, sy, len);
    // The hydrogens sit phi to either side of the direction opposite the neighbours. The quarter
    // passes the floor of 30 only when the neighbours are more than 120 apart: 160 gives 40.
    const double phi = std::max(UnsignedAngle(c, a1, a2) / 4, 30.0);
    const P d1 = Rotated(-sx, -sy, phi), d2 = Rotated(-sx, -sy, -phi);
    Put(mol, hs[0], {c.x + d1.x, c.y + d1.y, c.z});
    Put(mol, hs[1], {c.x + d2.x, c.y + d2.y, c.z});
    return true;
  }
  return false;
}

bool PlaceAtom(KxMolBase& mol, KxAtomBase& atom, double len) {
  std::vector<KxAtomBase*> hs;
  std::vector<P> heavy;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) {
    if (it->GetAtomicNum() == 1)
      hs.push_back(*it);
    else
      heavy.push_back(Get(mol, *it));
  }
  if (hs.empty()) return true;
  const P c = Get(mol, &atom);
  if (PlaceByTable(mol, c, heavy, hs, len)) return true;
  // Reached with one heavy neighbour when the table has refused; the gap search needs two points
  // to start from.
  if (heavy.size() < 2) return false;
  std::vector<P> list = heavy;
  for (KxAtomBase* h : hs) {
    P at;
    // Passing the heavy count lets gaps start at heavy atoms only, while hydrogens placed before
    // can still end one. With heavy atoms at 0, 120 and 240 and a hydrogen at 300, the next goes
    // to 60.
    if (!PlaceInWidestGap(c, list, heavy.size(), len, at)) return false;
    Put(mol, h, at);
    list.push_back(at);
  }
  return true;
}

}  // namespace

// The length still comes from the whole molecule, so it agrees with the full run. Unlike the full
// run, this neither checks the dimension nor touches the bond marks.
bool KxAssign2DAtomHydrogenCoords(KxMolBase& mol, KxAtomBase& atom) {
  return PlaceAtom(mol, atom, HydrogenBondLength(mol));
}

bool KxAssign2DHydrogenCoords(KxMolBase& mol) {
  if (mol.GetDimension() != 2) return false;
  // Computed once for the molecule; moving hydrogens cannot change it.
  const double len = HydrogenBondLength(mol);
  bool result = true;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->GetAtomicNum() > 1 && !PlaceAtom(mol, **it, len)) result = false;
  KxClearBondStereoData(mol);
  return result;
}

}  // namespace KxChem
