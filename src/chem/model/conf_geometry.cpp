/*
 * Measures distances, angles and torsions, and turns part of a molecule about a bond to set a
 * torsion. Points of each storage type are first turned into double vectors, so one set of
 * formulas serves them all. Setting a torsion combines the pieces: measure the present value,
 * build a rotation for the difference, collect the atoms on the far side, then move copies of them
 * and write those back. All angles are in radians.
 */
#include "chem/model/conf_geometry.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "chem/model/bond_side.h"
#include "platform/temp_array.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

constexpr double kPi = 3.141592653589793;

struct Vec {
  double x, y, z;
};

template <class P>
Vec Point(const P* p) {
  return {double(float(p[0])), double(float(p[1])), double(float(p[2]))};
}
// Being a non-template, this overload wins for double pointers and keeps full precision; the
// template would round through float.
Vec Point(const double* p) { return {p[0], p[1], p[2]}; }

Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The angle comes from the dot product of the two arms over the product of their lengths. An arm
// of zero length gives 0. Rounding can push the cosine slightly past 1 or -1, where acos gives
// NaN, so those cases return 0 or pi directly.
double Angle(const Vec& a, const Vec& b, const Vec& c) {
  const Vec u = Sub(c, b), v = Sub(a, b);
  const double n = std::sqrt(Dot(u, u) * Dot(v, v));
  if (n == 0) return 0;
  const double k = Dot(u, v) / n;
  if (k >= 1) return 0;
  if (k > -1) return std::acos(k);
  return kPi;
}

// The size is the angle between the normals of planes a-b-c and b-c-d, and the sign comes from the
// side of the second plane on which b1 points. With a=(1,0,0), b=(0,0,0), c=(0,0,1), d=(0,1,1),
// the normals are (0,1,0) and (-1,0,0), so the cosine is 0; b1=(-1,0,0) gives a product of 1 with
// the second, hence +pi/2.
double Torsion(const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  const Vec b1 = Sub(b, a), b2 = Sub(c, b), b3 = Sub(d, c);
  const Vec n1 = Cross(b1, b2), n2 = Cross(b2, b3);
  const double m = std::sqrt(Dot(n1, n1) * Dot(n2, n2));
  // A normal vanishes when three successive points lie on one line; the torsion is then reported
  // as 0.
  if (m == 0) return 0;
  const double k = Dot(n1, n2) / m;
  if (k >= 1) return 0;
  if (k > -1) {
    const double t = std::acos(k);
    return Dot(b1, n2) >= 0 ? t : -t;
  }
  return kPi;
}

// With p0 at the origin, p1=(0,0,1) and angle pi/2, r[1] is 1 and r[3] is -1, so (1,0,0) goes to
// (0,-1,0): right-handed about the direction from p1 to p0. Swapping the points reverses the turn.
bool AxisMatrix(double* r, double* t, const Vec& p0, const Vec& p1, double angle) {
  const Vec w = Sub(p1, p0);
  const double len2 = Dot(w, w);
  if (len2 == 0) {
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(r, identity, sizeof identity);
    t[0] = t[1] = t[2] = 0;
    return false;
  }
  const double len = std::sqrt(len2);
  const double ux = w.x / len, uy = w.y / len, uz = w.z / len;
  const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  r[0] = k * ux * ux + c;
  r[1] = k * ux * uy + s * uz;
  r[2] = k * ux * uz - s * uy;
  r[3] = k * ux * uy - s * uz;
  r[4] = k * uy * uy + c;
  r[5] = k * uy * uz + s * ux;
  r[6] = k * ux * uz + s * uy;
  r[7] = k * uy * uz - s * ux;
  r[8] = k * uz * uz + c;
  // Choosing T = p0 - R.p0 sends p0 to itself, which moves the axis from the origin to where it
  // belongs.
  t[0] = p0.x - (r[0] * p0.x + r[1] * p0.y + r[2] * p0.z);
  t[1] = p0.y - (r[3] * p0.x + r[4] * p0.y + r[5] * p0.z);
  t[2] = p0.z - (r[6] * p0.x + r[7] * p0.y + r[8] * p0.z);
  return true;
}

template <class T>
void Rotate(T* xyz, const double* r, unsigned count) {
  for (unsigned i = 0; i < count; ++i, xyz += 3) {
    // All three values are read before any is written, because each result needs the old x, y and
    // z.
    const double x = xyz[0], y = xyz[1], z = xyz[2];
    xyz[0] = T(r[0] * x + r[1] * y + r[2] * z);
    xyz[1] = T(r[3] * x + r[4] * y + r[5] * z);
    xyz[2] = T(r[6] * x + r[7] * y + r[8] * z);
  }
}

template <class T>
void Translate(T* xyz, const double* t, unsigned count) {
  const T tx = T(t[0]), ty = T(t[1]), tz = T(t[2]);
  for (unsigned i = 0; i < count; ++i, xyz += 3) {
    xyz[0] += tx;
    xyz[1] += ty;
    xyz[2] += tz;
  }
}

// T is float or double: the array is changed in place.
template <class T>
bool SetTorsion(T* xyz, unsigned capacity, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                const KxAtomBase* d, double angle) {
  if (!xyz || !a || !b || !c || !d) return false;
  // Indices become offsets into the array, so they are checked before any pointer is formed.
  for (const KxAtomBase* x : {a, b, c, d})
    if (x->GetIdx() >= capacity) return false;
  // Widening to size_t keeps the product from wrapping in 32 bits.
  const T* pa = xyz + 3 * size_t(a->GetIdx());
  const T* pb = xyz + 3 * size_t(b->GetIdx());
  const T* pc = xyz + 3 * size_t(c->GetIdx());
  const T* pd = xyz + 3 * size_t(d->GetIdx());
  const double t0 = KxGetPointTorsion(pa, pb, pc, pd);
  double r[9], t[3];
  // Passing c first makes the turn right-handed about b->c, the direction in which the torsion
  // grows. Going from pi/3 to pi, for example, turns the far side by 2pi/3.
  if (!KxAxisRotationMatrix(r, t, pc, pb, angle - t0)) return false;

  KxSystem::KxIter<KxAtomBase> side(KxGetBondSideAtoms(*b, *c, 0));
  // The moving atoms are worked on in a scratch copy, so the failures below leave the caller's
  // array untouched.
  KxPlatform::KxTempArray scratch(3 * sizeof(T) * size_t(capacity));
  T* moved = static_cast<T*>(scratch.data());
  unsigned count = 0;
  bool hasA = false, hasD = false;
  for (; side; ++side) {
    const unsigned idx = side->GetIdx();
    if (idx >= capacity) return false;
    hasA = hasA || *side == a;
    hasD = hasD || *side == d;
    std::memcpy(moved + 3 * size_t(count++), xyz + 3 * size_t(idx), 3 * sizeof(T));
  }
  // If a is on the moving side it would turn along with d, and if d is not there it would stay
  // put; either way the torsion could not reach the target.
  if (hasA || !hasD) return false;
  KxRotateCoords(moved, r, count);
  KxTranslateCoords(moved, t, count);
  count = 0;
  // Rewinds the same iterator, since the n-th scratch entry belongs to the n-th atom it delivered.
  for (side.Get()->ToFirst(); side; ++side)
    std::memcpy(xyz + 3 * size_t(side->GetIdx()), moved + 3 * size_t(count++), 3 * sizeof(T));
  return true;
}

}  // namespace

double KxGetDistance2(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b) {
  // The coordinates arrive as floats, but the subtraction and squares are done in double.
  float p[3] = {0, 0, 0}, q[3] = {0, 0, 0};
  mol.GetAtomCoords(a, p);
  mol.GetAtomCoords(b, q);
  const Vec d = Sub(Point(q), Point(p));
  return Dot(d, d);
}

double KxGetDistance(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b) {
  return std::sqrt(KxGetDistance2(mol, a, b));
}

double KxGetAngle(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c) {
  float p[3][3] = {};
  mol.GetAtomCoords(a, p[0]);
  mol.GetAtomCoords(b, p[1]);
  mol.GetAtomCoords(c, p[2]);
  return KxGetPointAngle(p[0], p[1], p[2]);
}

double KxGetTorsion(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                    const KxAtomBase* d) {
  // Returned before any coordinates are read. The value lies far outside the range of a real
  // torsion, so callers can test for it.
  if (!a || !b || !c || !d) return KxTorsionNotAValue;
  float p[4][3] = {};
  mol.GetAtomCoords(a, p[0]);
  mol.GetAtomCoords(b, p[1]);
  mol.GetAtomCoords(c, p[2]);
  mol.GetAtomCoords(d, p[3]);
  return KxGetPointTorsion(p[0], p[1], p[2], p[3]);
}

double KxGetAbsTorsion(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                       const KxAtomBase* d) {
  if (!a || !b || !c || !d) return KxTorsionNotAValue;
  return std::fabs(KxGetTorsion(mol, a, b, c, d));
}

double KxGetPointAngle(const float* a, const float* b, const float* c) {
  return Angle(Point(a), Point(b), Point(c));
}

double KxGetPointTorsion(const float* a, const float* b, const float* c, const float* d) {
  return Torsion(Point(a), Point(b), Point(c), Point(d));
}

double KxGetPointTorsion(const double* a, const double* b, const double* c, const double* d) {
  return Torsion(Point(a), Point(b), Point(c), Point(d));
}

double KxGetPointTorsion(const KxHalfFloat* a, const KxHalfFloat* b, const KxHalfFloat* c, const KxHalfFloat* d) {
  return Torsion(Point(a), Point(b), Point(c), Point(d));
}

double KxGetAbsPointTorsion(const float* a, const float* b, const float* c, const float* d) {
  return std::fabs(KxGetPointTorsion(a, b, c, d));
}

bool KxAxisRotationMatrix(double* r, double* t, const float* p0, const float* p1, double angle) {
  return AxisMatrix(r, t, Point(p0), Point(p1), angle);
}

bool KxAxisRotationMatrix(double* r, double* t, const double* p0, const double* p1, double angle) {
  return AxisMatrix(r, t, Point(p0), Point(p1), angle);
}

bool KxAxisRotationMatrix(double* r, double* t, const KxHalfFloat* p0, const KxHalfFloat* p1, double angle) {
  return AxisMatrix(r, t, Point(p0), Point(p1), angle);
}

void KxRotateCoords(float* xyz, const double* r, unsigned count) { Rotate(xyz, r, count); }
void KxRotateCoords(double* xyz, const double* r, unsigned count) { Rotate(xyz, r, count); }
void KxTranslateCoords(float* xyz, const double* t, unsigned count) { Translate(xyz, t, count); }
void KxTranslateCoords(double* xyz, const double* t, unsigned count) { Translate(xyz, t, count); }

bool KxSetConfTorsion(float* xyz, unsigned capacity, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                      const KxAtomBase* d, double angle) {
  return SetTorsion(xyz, capacity, a, b, c, d, angle);
}

bool KxSetConfTorsion(double* xyz, unsigned capacity, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                      const KxAtomBase* d, double angle) {
  return SetTorsion(xyz, capacity, a, b, c, d, angle);
}

bool KxSetConfTorsion(KxHalfFloat* xyz, unsigned capacity, const KxAtomBase* a, const KxAtomBase* b,
                      const KxAtomBase* c, const KxAtomBase* d, double angle) {
  // Needed here because the loop below reads the array before SetTorsion makes its own null check.
  if (!xyz) return false;
  const size_t n = 3 * size_t(capacity);
  // The whole array is converted to float, so all 3 * capacity entries must be readable, not just
  // those of the moving atoms. Results are copied back only on success.
  std::vector<float> work(n);
  for (size_t i = 0; i < n; ++i) work[i] = float(xyz[i]);
  if (!SetTorsion(work.data(), capacity, a, b, c, d, angle)) return false;
  for (size_t i = 0; i < n; ++i) xyz[i] = KxHalfFloat(work[i]);
  return true;
}

}  // namespace KxChem
