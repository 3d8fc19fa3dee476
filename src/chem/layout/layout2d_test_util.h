// Test helpers: molecules from SMILES, the slot steps of a part layout on their own, and the
// coordinates a layout wrote.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chem/layout/chain_angles.h"
#include "chem/layout/cis_trans_flips.h"
#include "chem/layout/layout2d_bonds.h"
#include "chem/layout/layout2d_tables.h"
#include "chem/layout/ring_angles.h"
#include "chem/model/default_mol.h"
#include "chem/model/model_test_util.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/rings.h"

namespace KxLayoutTest {

using namespace KxChem;

inline std::unique_ptr<KxDefaultMol> Smiles(const std::string& text) {
  auto mol = std::make_unique<KxDefaultMol>();
  KxParseSmilesOptions options;
  options.Quiet = true;
  EXPECT_TRUE(KxParseSmiles(*mol, text, options)) << text;
  return mol;
}

// Steps 1 to 7 of a part layout: the tables with every slot, flip and length, nothing placed.
inline KxLayout2DTables Slots(KxMolBase& mol) {
  KxPerceiveRings(mol);
  KxLayout2DTables t;
  KxLayout2DBuildTables(mol, t);
  KxLayout2DInitBonds(mol, t);
  if (!t.order.empty()) KxLayout2DLabelUnits(t, t.order.front(), KxLayout2DNoBond, 1, 1);
  KxLayout2DRingAngles(mol, t);
  KxLayout2DChainAngles(mol, t);
  KxLayout2DCisTransFlips(mol, t);
  return t;
}

struct Xy {
  double x, y;
};

inline Xy At(const KxMolBase& mol, unsigned idx) {
  double c[3] = {0, 0, 0};
  mol.GetAtomCoords(Atoms(mol)[idx], c);
  return {c[0], c[1]};
}

inline double Distance(const KxMolBase& mol, unsigned a, unsigned b) {
  const Xy p = At(mol, a), q = At(mol, b);
  return std::hypot(p.x - q.x, p.y - q.y);
}

// The angle at b between a and c, in degrees.
inline double AngleAt(const KxMolBase& mol, unsigned a, unsigned b, unsigned c) {
  const Xy p = At(mol, a), q = At(mol, b), r = At(mol, c);
  const double u = std::atan2(p.y - q.y, p.x - q.x), v = std::atan2(r.y - q.y, r.x - q.x);
  double d = std::fabs(u - v) * 180 / M_PI;
  return d > 180 ? 360 - d : d;
}

// The side of the line a -> b that c lies on: 1 left, -1 right.
inline int Side(const KxMolBase& mol, unsigned a, unsigned b, unsigned c) {
  const Xy p = At(mol, a), q = At(mol, b), r = At(mol, c);
  const double cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  return cross > 0 ? 1 : -1;
}

}  // namespace KxLayoutTest
