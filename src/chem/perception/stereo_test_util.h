// Test helpers of stereo perception: molecules from SMILES, atoms placed by coordinates, and
// the warnings a call prints.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/model_test_util.h"
#include "chem/notation/smiles/smiles_parser.h"

namespace KxStereoTest {

using namespace KxChem;

inline void ReadSmiles(KxMolBase& mol, const std::string& smiles) {
  ASSERT_TRUE(KxParseSmiles(mol, smiles, false, false)) << smiles;
}

inline KxAtomBase* Place(KxMolBase& mol, unsigned num, double x, double y, double z = 0) {
  KxAtomBase* atom = mol.NewAtom(num);
  const double xyz[3] = {x, y, z};
  mol.SetAtomCoords(atom, xyz);
  return atom;
}

inline void Move(KxMolBase& mol, const KxAtomBase* atom, double x, double y, double z = 0) {
  const double xyz[3] = {x, y, z};
  mol.SetAtomCoords(atom, xyz);
}

inline double Rad(double degrees) { return degrees / 57.29577951308232; }

// The direction in degrees, in [0, 360), and the length of atom's offset from centre in xy.
inline double DirectionFrom(const KxMolBase& mol, const KxAtomBase* centre, const KxAtomBase* atom) {
  double c[3], a[3];
  mol.GetAtomCoords(centre, c);
  mol.GetAtomCoords(atom, a);
  double d = std::atan2(a[1] - c[1], a[0] - c[0]) * 57.29577951308232;
  if (d < -1e-6) d += 360;
  return d;
}

inline double DistanceXY(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b) {
  double p[3], q[3];
  mol.GetAtomCoords(a, p);
  mol.GetAtomCoords(b, q);
  return std::hypot(p[0] - q[0], p[1] - q[1]);
}

// What fn writes to the standard error stream.
inline std::string StderrOf(const std::function<void()>& fn) {
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

}  // namespace KxStereoTest
