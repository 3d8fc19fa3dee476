// Distances, angles and torsions of atoms and coordinate arrays, and setting a torsion in place.
#pragma once

#include "chem/model/mol_base.h"
#include "platform/half_float.h"

namespace KxChem {

// What the torsion measures give for a null atom: the largest float, as a double.
constexpr double KxTorsionNotAValue = 3.4028234663852886e38;
// Degrees in one radian.
constexpr double KxDegreesPerRadian = 57.29577951308232;

// Molecule-level measures read single-precision coordinates through the molecule interface.
double KxGetDistance2(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b);
double KxGetDistance(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b);
// The angle at b, in [0, pi].
double KxGetAngle(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c);
// Signed in (-pi, pi], positive for a right-handed turn from a to d about b->c.
double KxGetTorsion(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                    const KxAtomBase* d);
double KxGetAbsTorsion(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                       const KxAtomBase* d);

double KxGetPointAngle(const float* a, const float* b, const float* c);
double KxGetPointTorsion(const float* a, const float* b, const float* c, const float* d);
double KxGetPointTorsion(const double* a, const double* b, const double* c, const double* d);
double KxGetPointTorsion(const KxHalfFloat* a, const KxHalfFloat* b, const KxHalfFloat* c, const KxHalfFloat* d);
double KxGetAbsPointTorsion(const float* a, const float* b, const float* c, const float* d);

// R (row-major 3x3) and T such that x -> R.x + T turns right-handed by angle about p1->p0 and
// keeps the axis fixed. A zero-length axis gives the identity and false.
bool KxAxisRotationMatrix(double* r, double* t, const float* p0, const float* p1, double angle);
bool KxAxisRotationMatrix(double* r, double* t, const double* p0, const double* p1, double angle);
bool KxAxisRotationMatrix(double* r, double* t, const KxHalfFloat* p0, const KxHalfFloat* p1, double angle);

void KxRotateCoords(float* xyz, const double* r, unsigned count);
void KxRotateCoords(double* xyz, const double* r, unsigned count);
void KxTranslateCoords(float* xyz, const double* t, unsigned count);
void KxTranslateCoords(double* xyz, const double* t, unsigned count);

// Rotates c and everything beyond it (seen from b) so that the torsion a-b-c-d becomes angle, in
// an array of capacity atoms addressed by atom index. False, changing nothing, when b and c
// coincide, when a lies beyond c (a ring) or when d does not.
bool KxSetConfTorsion(float* xyz, unsigned capacity, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                      const KxAtomBase* d, double angle);
bool KxSetConfTorsion(double* xyz, unsigned capacity, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                      const KxAtomBase* d, double angle);
bool KxSetConfTorsion(KxHalfFloat* xyz, unsigned capacity, const KxAtomBase* a, const KxAtomBase* b,
                      const KxAtomBase* c, const KxAtomBase* d, double angle);

}  // namespace KxChem
