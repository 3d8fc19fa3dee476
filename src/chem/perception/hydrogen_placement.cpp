/*
 * Finds positions for hydrogens from the geometry around their heavy atom. An atom counts as not
 * placed when it has exactly the coordinates of its centre. Neighbours away from the centre become
 * reference points, and Plan adds hydrogens one after another, each new one serving as a reference
 * for the next. KxPlaceHydrogenCoords uses this to move hydrogens that exist, with nearby
 * acceptors taken into account; KxPlanHydrogenCoords returns positions for hydrogens still to be
 * made and leaves the molecule unchanged.
 */
#include "chem/perception/hydrogen_placement.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "chem/model/mol_base.h"
#include "chem/perception/cell_grid.h"
#include "chem/perception/hybridisation.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr double kDegToRad = 1.0 / 57.29577951308232;

struct Vec {
  double x = 0, y = 0, z = 0;
};

Vec V(const double* p) { return {p[0], p[1], p[2]}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
bool IsZero(Vec a) { return a.x == 0 && a.y == 0 && a.z == 0; }
bool Same(Vec a, Vec b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A zero vector comes back unchanged instead of being divided by its length.
Vec Unit(Vec a) {
  const double len = std::sqrt(Dot(a, a));
  return len > 0 ? (1.0 / len) * a : a;
}

void Out(Vec v, double* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// Read as float, so two atoms count as being at the same place when their coordinates agree in
// that precision.
Vec Pos(const KxMolBase& mol, const KxAtomBase* atom) {
  float f[3] = {0, 0, 0};
  mol.GetAtomCoords(atom, f);
  return {f[0], f[1], f[2]};
}

// A reference direction for the first hydrogen on a centre, when one is found.
struct Dir {
  bool found = false;
  Vec v;
};

// A zero vector gives no direction and is reported as not found, which sends the caller on to its
// next choice.
Dir Found(Vec v) {
  Dir d;
  d.found = !IsZero(v);
  d.v = v;
  return d;
}

bool Finite(Vec a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// The acceptor candidates (terminal O and S, in atom order) by cells of 4 A, wider than the
// 3 A box of the search, so only the 27 cells around a centre can hold a candidate. Only
// hydrogens move while hydrogens are placed, so the positions are read once.
class Acceptors {
 public:
  Acceptors(const KxMolBase& mol, std::vector<const KxAtomBase*> atoms) : m_atoms(std::move(atoms)) {
    m_pos.reserve(m_atoms.size());
    for (size_t i = 0; i < m_atoms.size(); ++i) {
      m_pos.push_back(Pos(mol, m_atoms[i]));
      // A candidate without a finite position passes the box test (comparisons with NaN are
      // false), so it is a candidate everywhere.
      if (Finite(m_pos.back()))
        m_cells.Add(m_pos.back().x, m_pos.back().y, m_pos.back().z, unsigned(i));
      else
        m_anywhere.push_back(unsigned(i));
    }
    m_cells.Finish();
  }

  // Candidate indexes in atom order: all of them around a centre without a finite position.
  void Near(Vec c, std::vector<unsigned>& out) const {
    out.clear();
    if (!Finite(c)) {
      for (unsigned i = 0; i < m_atoms.size(); ++i) out.push_back(i);
      return;
    }
    out = m_anywhere;
    m_cells.Near(c.x, c.y, c.z, out);
  }

  const KxAtomBase* Atom(unsigned i) const { return m_atoms[i]; }
  Vec Position(unsigned i) const { return m_pos[i]; }

 private:
  std::vector<const KxAtomBase*> m_atoms;
  std::vector<Vec> m_pos;
  KxCellGrid m_cells{4.0};
  std::vector<unsigned> m_anywhere;
};

// Turns the hydrogen of an O or S centre towards the closest acceptor within 3 A. The direction
// runs from the centre to the acceptor. A centre whose reference r is itself a hydrogen, as in
// water, gets no direction here.
Dir NearestAcceptorRef(const KxAtomBase& x, const KxAtomBase& r, Vec c, const Acceptors& acceptors,
                       std::vector<unsigned>& scratch) {
  if ((!x.IsOxygen() && !x.IsSulfur()) || r.IsHydrogen()) return {};
  const KxAtomBase* best = nullptr;
  double bestD2 = 0;
  Vec bestPos;
  acceptors.Near(c, scratch);
  for (unsigned i : scratch) {
    const KxAtomBase* a = acceptors.Atom(i);
    if (a == &x || a == &r) continue;
    const Vec d = acceptors.Position(i) - c;
    // The box only sorts out far candidates; the distance decides. An offset of (2.5, 2, 0) passes
    // the box but has a square of 10.25 and is dropped.
    if (std::fabs(d.x) > 3 || std::fabs(d.y) > 3 || std::fabs(d.z) > 3) continue;
    const double d2 = Dot(d, d);
    if (d2 > 9) continue;
    if (!best || d2 < bestD2) {
      best = a;
      bestD2 = d2;
      bestPos = d;
    }
  }
  return best ? Found(bestPos) : Dir{};
}

// Picks the side of the r to x bond on which the first hydrogen of an sp3 centre goes, from the
// other neighbours of r. The choices are tried in order, and the first that applies is returned.
Dir TetrahedralTorsionRef(const KxMolBase& mol, const KxAtomBase& x, const KxAtomBase& r, Vec rp) {
  if (r.GetTotalDegree() < 4) {
    // The direction points from r to the acceptor, so the hydrogen lands on the same side as it.
    // In an acid group the O-H hydrogen turns towards the C=O oxygen.
    for (KxIter<KxAtomBase> s(r.GetAtoms()); s; ++s)
      if (*s != &x && KxIsHydrogenBondAcceptor(**s)) return Found(Pos(mol, *s) - rp);
  }
  std::vector<const KxAtomBase*> others;
  for (KxIter<KxAtomBase> s(r.GetAtoms()); s; ++s)
    if (*s != &x) others.push_back(*s);
  // The cross product is normal to the ring, so one hydrogen of a methyl group stands upright on
  // the ring plane.
  if (x.IsCarbon() && r.IsCarbon() && r.IsAromatic() && others.size() == 2)
    return Found(Cross(Pos(mol, others[0]) - rp, Pos(mol, others[1]) - rp));
  const KxAtomBase* pick = nullptr;
  // Takes the first neighbour, but replaces a hydrogen by the first heavy atom that follows.
  for (const KxAtomBase* s : others) {
    if (!pick) pick = s;
    else if (pick->IsHydrogen() && !s->IsHydrogen()) pick = s;
  }
  if (!pick) return {};
  const Vec sp = Pos(mol, pick);
  if (Same(sp, rp)) return {};
  // Points away from the chosen neighbour, which puts the hydrogen on the opposite side of the
  // bond (anti).
  return Found(rp - sp);
}

// Gives the plane for the first hydrogen of an sp2 centre. Normally this is the plane of r's other
// neighbours, but across two adjacent double bonds the planes at both ends are at right angles.
Dir TrigonalTorsionRef(const KxMolBase& mol, const KxAtomBase& x, const KxAtomBase& r, Vec rp) {
  if (r.IsCarbon() && r.GetDegree() == 2) {
    bool cumulene = true;
    for (KxIter<KxBondBase> b(r.GetBonds()); b; ++b)
      if (b->GetOrder() != 2) cumulene = false;
    if (cumulene) {
      const KxAtomBase* s = nullptr;
      for (KxIter<KxAtomBase> n(r.GetAtoms()); n && !s; ++n)
        if (*n != &x) s = *n;
      if (!s) return {};
      const Vec sp = Pos(mol, s);
      // The cross product is normal to the plane at the far end s, so in an allene the hydrogens
      // on x lie across those on s. Neighbours still sitting on s give no plane and are passed
      // over.
      for (KxIter<KxAtomBase> t(s->GetAtoms()); t; ++t) {
        if (*t == &r) continue;
        const Vec tp = Pos(mol, *t);
        if (!Same(tp, sp)) return Found(Cross(rp - sp, tp - sp));
      }
      return {};
    }
  }
  Dir dir;
  for (KxIter<KxAtomBase> s(r.GetAtoms()); s; ++s) {
    if (*s == &x) continue;
    const Vec sp = Pos(mol, *s);
    if (Same(sp, rp)) continue;
    // Each placed neighbour replaces the one before, so the last one counts unless an acceptor
    // ends the loop.
    dir = Found(sp - rp);
    if (KxIsHydrogenBondAcceptor(**s)) break;
  }
  return dir;
}

// Up to four placed reference neighbours (and the hydrogens placed here), in slot order.
struct Refs {
  Vec pos[5];
  const KxAtomBase* atom[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  unsigned count = 0;
  void Add(const KxAtomBase* a, Vec p) {
    // Neighbours beyond the fourth overwrite the spare fifth slot and the count stays at 4. A
    // count of 4 thus means four or more, and Plan places no hydrogen on such a centre.
    const unsigned slot = count < 4 ? count : 4;
    pos[slot] = p;
    atom[slot] = a;
    if (count < 4) ++count;
  }
};

// Where `count` hydrogens sitting on x go, given x's neighbours that do not sit on it (`refs`, in
// bond order): `hydrogen(j)` is the j-th of them as an atom, or null for one not made yet. Fills
// `out` with the positions in order; false when it places fewer than `count` (the others stay
// on x), also when the first reference would have to be a hydrogen that is not made yet.
template <class Hydrogen>
bool Plan(const KxMolBase& mol, const KxAtomBase& x, Vec c, const Refs& placed, size_t k, Hydrogen hydrogen,
          const Acceptors* acceptors, std::vector<unsigned>& scratch, std::vector<Vec>& out) {
  out.clear();
  if (k == 0) return true;
  Refs refs = placed;
  const unsigned placedNbrs = refs.count;
  // Refused before any position is made: three neighbours and two hydrogens would need five
  // places.
  if (placedNbrs + k > 4) return false;
  // With several neighbours this is the latest in bond order, but only the case of a single
  // reference uses it.
  const KxAtomBase* last = placedNbrs ? refs.atom[placedNbrs - 1] : nullptr;
  Vec lastPos = placedNbrs ? refs.pos[placedNbrs - 1] : Vec{};

  unsigned h = x.GetHyb();
  // A stored code of 0 may just mean that it was not assigned, so it is worked out here, with the
  // aromatic flags as they stand.
  if (h == 0) h = KxGetHybridization(x);
  const double len = KxHydrogenBondLength(x.GetAtomicNum(), h);
  // Adding the new position to refs is what carries the plan from the case of one reference on to
  // that of two.
  auto put = [&](Vec p) {
    const KxAtomBase* hyd = hydrogen(out.size());
    out.push_back(p);
    refs.Add(hyd, p);
    return hyd;
  };

  // Nothing fixes the orientation, so the first hydrogen goes along x.
  if (placedNbrs == 0) {
    last = put(c + Vec{len, 0, 0});
    lastPos = refs.pos[0];
    if (out.size() == k) return true;
    // The angle and torsion rules below read the reference as an atom, which a position alone
    // cannot replace.
    if (!last) return false;
  }
  // The steps follow one another: for a methyl group the first hydrogen is set here by its
  // torsion, and the other two come from the pair that it forms with the neighbour.
  if (refs.count == 1) {
    double xyz[3];
    const double cc[3] = {c.x, c.y, c.z}, rr[3] = {lastPos.x, lastPos.y, lastPos.z};
    if (h == 3 || h == 2) {
      const double theta = KxHydrogenBondAngle(x, *last, h) * kDegToRad;
      Dir dir;
      if (h == 3) {
        // Without the acceptor index, a hydrogen on O or S beside a heavy atom is refused, because
        // its direction would depend on a search that cannot be made.
        if (acceptors) dir = NearestAcceptorRef(x, *last, c, *acceptors, scratch);
        else if ((x.IsOxygen() || x.IsSulfur()) && !last->IsHydrogen()) return false;
        if (!dir.found) dir = TetrahedralTorsionRef(mol, x, *last, lastPos);
      } else {
        dir = TrigonalTorsionRef(mol, x, *last, lastPos);
      }
      if (dir.found) {
        const double g[3] = {dir.v.x, dir.v.y, dir.v.z};
        KxPlaceAtAngleInPlane(cc, rr, g, len, theta, xyz);
      } else {
        KxPlaceAtAngle(cc, rr, len, theta, xyz);
      }
      put(V(xyz));
    } else if (h == 1) {
      // An sp centre continues the line from the neighbour through the centre.
      put(c + len * Unit(c - lastPos));
    } else {
      return false;
    }
    if (out.size() == k) return true;
  }
  if (refs.count == 2) {
    double xyz[3];
    const double cc[3] = {c.x, c.y, c.z};
    const double a[3] = {refs.pos[0].x, refs.pos[0].y, refs.pos[0].z};
    const double b[3] = {refs.pos[1].x, refs.pos[1].y, refs.pos[1].z};
    if (h == 2) {
      KxPlaceTrigonal(cc, a, b, len, xyz);
      put(V(xyz));
      // A flat centre has one free place next to two references, so a further hydrogen makes the
      // plan fail with the first ones still in the output.
      return out.size() == k;
    }
    if (h != 3) return false;
    // Exchanging the two references turns the normal of their plane round, so this call and the
    // next give the two places on either side of it. Both start from the same pair and not from
    // the hydrogen just added.
    KxPlaceTetrahedral2(cc, b, a, len, xyz);
    put(V(xyz));
    if (out.size() < k) {
      KxPlaceTetrahedral2(cc, a, b, len, xyz);
      put(V(xyz));
    }
    return out.size() == k;
  }
  // Reached only with three neighbours in place from the start, as the case of two references
  // returns in each branch. One hydrogen is then left to place.
  if (refs.count == 3) {
    if (h != 3) return false;
    double xyz[3];
    const double cc[3] = {c.x, c.y, c.z};
    const double a[3] = {refs.pos[0].x, refs.pos[0].y, refs.pos[0].z};
    const double b[3] = {refs.pos[1].x, refs.pos[1].y, refs.pos[1].z};
    const double e[3] = {refs.pos[2].x, refs.pos[2].y, refs.pos[2].z};
    KxPlaceTetrahedral3(cc, e, b, a, len, xyz);
    put(V(xyz));
    return out.size() == k;
  }
  return false;
}

// x's neighbours that do not sit on it, in bond order, and (when `unplaced` is given) the
// hydrogens that do, at most five.
Refs PlacedNeighbours(const KxMolBase& mol, const KxAtomBase& x, Vec c, std::vector<KxAtomBase*>* unplaced) {
  Refs refs;
  for (KxIter<KxBondBase> b(x.GetBonds()); b; ++b) {
    KxAtomBase* nbr = b->GetNbr(&x);
    if (!nbr) continue;
    const Vec p = Pos(mol, nbr);
    // A heavy neighbour on the centre goes into neither list. Five hydrogens are enough to
    // collect, since Plan refuses more than four.
    if (!Same(p, c)) refs.Add(nbr, p);
    else if (unplaced && nbr->IsHydrogen() && unplaced->size() < 5) unplaced->push_back(nbr);
  }
  return refs;
}

bool PlaceAround(KxMolBase& mol, KxAtomBase& x, const Acceptors& acceptors, std::vector<unsigned>& scratch,
                 std::vector<Vec>& planned) {
  const Vec c = Pos(mol, &x);
  std::vector<KxAtomBase*> unplaced;
  const Refs refs = PlacedNeighbours(mol, x, c, &unplaced);
  const bool all = Plan(mol, x, c, refs, unplaced.size(), [&](size_t j) { return unplaced[j]; }, &acceptors,
                        scratch, planned);
  // Positions planned before a failure are still stored; the hydrogens after them stay on the
  // centre.
  for (size_t j = 0; j < planned.size(); ++j) {
    double xyz[3];
    Out(planned[j], xyz);
    mol.SetAtomCoords(unplaced[j], xyz);
  }
  return all;
}

}  // namespace

// Lengths in the units of the coordinates, by element. Only carbon depends on the hybridisation,
// and its 1.1 also serves a code of 0.
double KxHydrogenBondLength(unsigned num, unsigned hyb) {
  switch (num) {
    case 1: return 0.75;
    case 3: case 53: case 77: return 1.6;
    case 5: return 1.2;
    case 6: return hyb == 1 ? 1.06 : hyb == 2 ? 1.08 : 1.1;
    case 7: return 1.0;
    case 8: return 0.95;
    case 9: return 0.9;
    case 11: return 1.89;
    case 14: return 1.48;
    case 15: return 1.42;
    case 16: return 1.3;
    case 17: return 1.27;
    case 26: case 78: return 1.61;
    case 30: return 1.62;
    case 32: return 1.53;
    case 33: return 1.52;
    case 34: return 1.46;
    case 35: return 1.4;
    case 42: case 75: return 1.68;
    case 45: return 1.58;
    case 52: return 1.7;
    case 73: return 1.77;
    case 74: return 1.73;
    case 76: return 1.66;
    default: return 1.5;
  }
}

// Returns degrees, which Plan converts. The special values hold for centres with two connections:
// water gets 104.5, while an oxygen between carbon and hydrogen falls through to 109.5.
double KxHydrogenBondAngle(const KxAtomBase& x, const KxAtomBase& r, unsigned hyb) {
  if (x.GetTotalDegree() == 2) {
    const KxBondBase* bond = x.GetBond(&r);
    const unsigned order = bond ? bond->GetOrder() : 0;
    switch (x.GetAtomicNum()) {
      case 7: if (order == 2) return 112.0; break;
      case 8: if (r.IsHydrogen()) return 104.5; break;
      case 15: if (order == 2) return 103.0; break;
      case 16: return 102.0;
      default: break;
    }
  }
  return hyb == 3 ? 109.5 : 120.0;
}

// Ring nitrogens with two connections and no positive charge qualify. Of O, S, Se and Te, terminal
// atoms qualify whatever their charge, and others only when neutral and in a ring, so an
// open-chain ether oxygen does not.
bool KxIsHydrogenBondAcceptor(const KxAtomBase& atom) {
  const unsigned num = atom.GetAtomicNum();
  const unsigned t = atom.GetTotalDegree();
  if (num == 7) return atom.IsInRing() && t == 2 && atom.GetFormalCharge() < 1;
  if (num == 8 || num == 16 || num == 34 || num == 52)
    return t == 1 || (atom.IsInRing() && atom.GetFormalCharge() == 0);
  return false;
}

// Puts the point at angle theta from the direction to r, on an arbitrary side, for use when no
// torsion reference was found.
void KxPlaceAtAngle(const double* c, const double* r, double len, double theta, double* out) {
  const Vec u = Unit(V(r) - V(c));
  // Picks the perpendicular that keeps the larger of the x and y parts, so it cannot have zero
  // length. For u along x it is the z axis.
  Vec p = u.y * u.y + u.z * u.z >= u.z * u.z + u.x * u.x ? Vec{0, u.z, -u.y} : Vec{-u.z, 0, u.x};
  p = Unit(p);
  Out(V(c) + len * Unit(std::cos(theta) * u + std::sin(theta) * p), out);
}

// Here dir chooses the side. Only its part across the bond from r to c is used, so dir must not
// run along that bond.
void KxPlaceAtAngleInPlane(const double* c, const double* r, const double* dir, double len, double theta,
                           double* out) {
  const Vec w = Unit(V(c) - V(r));
  const Vec g = V(dir);
  const Vec q = Unit(g - Dot(g, w) * w);
  // For theta of 109.5 the cosine is about -0.33, so the point leans away from r by a third of len
  // and towards dir by about 0.94 of it.
  Out(V(c) + len * (std::sin(theta) * q - std::cos(theta) * w), out);
}

void KxPlaceTrigonal(const double* c, const double* a, const double* b, double len, double* out) {
  const Vec cc = V(c);
  // Both directions are brought to unit length first, so a longer bond does not pull the hydrogen
  // to one side.
  Out(cc + len * Unit(Unit(cc - V(a)) + Unit(cc - V(b))), out);
}

void KxPlaceTetrahedral2(const double* c, const double* a, const double* b, double len, double* out) {
  const Vec cc = V(c);
  const Vec u = Unit(V(a) - cc), t = Unit(V(b) - cc);
  const Vec n = Unit(Cross(u, t)), m = Unit(u + t);
  // The squared weights are 2/3 and 1/3. Two points with opposite n thus enclose an angle with
  // cosine 1/3 - 2/3 = -1/3, the tetrahedral 109.5 degrees.
  Out(cc + len * Unit(std::sqrt(2.0 / 3.0) * n - (1.0 / std::sqrt(3.0)) * m), out);
}

void KxPlaceTetrahedral3(const double* c, const double* a, const double* b, const double* e, double len,
                         double* out) {
  const Vec aa = V(a);
  Vec n = Unit(Cross(V(b) - aa, V(e) - aa));
  // The sign of the normal depends on the order of the neighbours. Turning it to the side of the
  // centre puts the hydrogen beyond the centre and not among them; with the centre in their plane
  // the order decides.
  if (Dot(n, V(c) - aa) < 0) n = -1.0 * n;
  Out(V(c) + len * n, out);
}

bool KxPlaceHydrogenCoords(KxMolBase& mol) {
  std::vector<const KxAtomBase*> acceptors;
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    atoms.push_back(*it);
    const unsigned num = it->GetAtomicNum();
    if ((num == 8 || num == 16) && it->GetTotalDegree() == 1) acceptors.push_back(*it);
  }
  // Built before any hydrogen moves, which is sound because the index holds only oxygen and
  // sulfur.
  const Acceptors index(mol, std::move(acceptors));
  std::vector<unsigned> scratch;
  std::vector<Vec> planned;
  bool ok = true;
  // A centre that fails does not stop the others. Atoms without a hydrogen on top of them plan
  // nothing and count as done.
  for (KxAtomBase* x : atoms)
    if (!PlaceAround(mol, *x, index, scratch, planned)) ok = false;
  return ok;
}

bool KxPlanHydrogenCoords(const KxMolBase& mol, const KxAtomBase& x, unsigned count,
                          std::vector<std::array<double, 3>>& out) {
  out.clear();
  const Vec c = Pos(mol, &x);
  const Refs refs = PlacedNeighbours(mol, x, c, nullptr);
  std::vector<unsigned> scratch;
  std::vector<Vec> planned;
  // Each hydrogen is given as null because none exists yet, and no acceptor index is passed. On
  // failure, out holds the positions found up to that point.
  const bool all = Plan(mol, x, c, refs, count, [](size_t) { return nullptr; }, nullptr, scratch, planned);
  for (const Vec& p : planned) out.push_back({p.x, p.y, p.z});
  return all;
}

}  // namespace KxChem
