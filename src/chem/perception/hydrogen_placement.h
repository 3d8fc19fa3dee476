// 3D positions for hydrogens that still sit on their parent atom, from idealised geometry.
#pragma once

#include <array>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Places every hydrogen whose coordinates equal its parent's. False when some atom could not
// be handled (too many neighbours, an unsupported hybridisation); its hydrogens stay where
// they were and the other atoms are still placed.
bool KxPlaceHydrogenCoords(KxMolBase& mol);

// Where KxPlaceHydrogenCoords would put `count` new hydrogens on x (hydrogens bonded to x after
// its bonds, at its position), without changing the molecule: their positions in order. False
// when it would not place them all (those left would stay on x) or when their placement would
// depend on another of them as the first reference (x without a placed neighbour); `out` then
// holds what could be planned.
bool KxPlanHydrogenCoords(const KxMolBase& mol, const KxAtomBase& x, unsigned count,
                          std::vector<std::array<double, 3>>& out);

// X-H length in Å by the heavy atom's element (and hybridisation for carbon).
double KxHydrogenBondLength(unsigned atomicNum, unsigned hyb);
// The H-X-R angle in degrees on centre x with reference neighbour r.
double KxHydrogenBondAngle(const KxAtomBase& x, const KxAtomBase& r, unsigned hyb);
// A ring nitrogen or terminal / ring chalcogen that a polar hydrogen may point at.
bool KxIsHydrogenBondAcceptor(const KxAtomBase& atom);

// The placement primitives: c is the centre, len the bond length, theta the angle in radians.
void KxPlaceAtAngle(const double* c, const double* r, double len, double theta, double* out);
void KxPlaceAtAngleInPlane(const double* c, const double* r, const double* dir, double len, double theta,
                           double* out);
void KxPlaceTrigonal(const double* c, const double* a, const double* b, double len, double* out);
void KxPlaceTetrahedral2(const double* c, const double* a, const double* b, double len, double* out);
void KxPlaceTetrahedral3(const double* c, const double* a, const double* b, const double* e, double len,
                         double* out);

}  // namespace KxChem
