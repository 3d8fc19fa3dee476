#include "chem/layout/open_ring_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chem/layout/layout2d_test_util.h"
#include "chem/layout/ring_cis_trans.h"
#include "chem/layout/ring_drawing_quality.h"
#include "chem/model/model_tags.h"
#include "chem/perception/stereo_depiction.h"

namespace KxLayoutTest {
namespace {

// The heavy atoms of mol's drawing scaled to a median bond of 1, as a reader would judge it.
KxDrawingQuality HeavyDrawing(const KxMolBase& mol) {
  std::vector<unsigned> dense(mol.GetMaxAtomIdx(), ~0u);
  std::vector<KxDrawingPoint> points;
  for (KxAtomBase* a : Atoms(mol)) {
    if (a->GetAtomicNum() == 1) continue;
    dense[a->GetIdx()] = static_cast<unsigned>(points.size());
    const Xy p = At(mol, a->GetIdx());
    points.push_back({p.x, p.y});
  }
  KxDrawingBonds bonds;
  std::vector<double> lengths;
  for (KxBondBase* b : Bonds(mol)) {
    const unsigned x = dense[b->GetBgn()->GetIdx()], y = dense[b->GetEnd()->GetIdx()];
    if (x == ~0u || y == ~0u) continue;
    bonds.emplace_back(x, y);
    lengths.push_back(std::hypot(points[x].x - points[y].x, points[x].y - points[y].y));
  }
  std::sort(lengths.begin(), lengths.end());
  const double median = lengths[lengths.size() / 2];
  for (KxDrawingPoint& p : points) p = {p.x / median, p.y / median};
  return KxMeasureDrawing(points, bonds);
}

TEST(OpenRingSystem, BridgedAndFusedMacrocyclesDrawOpenThroughTheWritersLayout) {
  struct Case {
    const char* name;
    const char* smiles;
    unsigned crossings;  // RDKit's Compute2DCoords draws as many, save where noted
  };
  const Case cases[] = {
      {"bridged cyclic peptide with a ring trans bond",
       "CC(C)[C@H]1NC(=O)C[C@@H]2OC(=O)Cc3cc(Br)ccc3CNC(=O)[C@@H](CSSCC\\C=C\\2)NC1=O", 3},
      {"morphine", "CN1CC[C@]23[C@@H]4[C@H]1CC5=C2C(=C(C=C5)O)O[C@H]3[C@H](C=C4)O", 1},
      {"strychnine", "O=C1C[C@@H]2OCC=C3CN4CC[C@]56[C@H]4C[C@H]3[C@H]2[C@H]6N1c7ccccc57", 0},
      {"taxol",
       "CC1=C2[C@@]([C@]([C@H]([C@@H]3[C@]4([C@H](OC4)C[C@@H]([C@]3(C(=O)[C@@H]2OC(=O)C)C)O)OC(=O)C)OC(=O)c5ccccc5)"
       "(C[C@@H]1OC(=O)[C@@H]([C@H](c6ccccc6)NC(=O)c7ccccc7)O)O)(C)C",
       1},
      {"rapamycin",
       "C[C@@H]1CC[C@H]2C[C@@H](/C(=C/C=C/C=C/[C@H](C[C@H](C(=O)[C@@H]([C@@H](/C(=C/[C@H](C(=O)C[C@H](OC(=O)"
       "[C@@H]3CCCCN3C(=O)C(=O)[C@@]1(O2)O)[C@H](C)C[C@@H]4CC[C@H]([C@@H](C4)OC)O)C)/C)O)OC)C)C)/C)OC",
       0},
      {"beta-cyclodextrin",
       "OC[C@H]1O[C@@H]2O[C@H]3[C@H](O)[C@@H](O)[C@@H](O[C@H]4[C@H](O)[C@@H](O)[C@@H](O[C@H]5[C@H](O)[C@@H](O)"
       "[C@@H](O[C@H]6[C@H](O)[C@@H](O)[C@@H](O[C@H]7[C@H](O)[C@@H](O)[C@@H](O[C@H]8[C@H](O)[C@@H](O)[C@@H](O"
       "[C@H]1[C@H](O)[C@H]2O)O[C@@H]8CO)O[C@@H]7CO)O[C@@H]6CO)O[C@@H]5CO)O[C@@H]4CO)O[C@@H]3CO",
       0},
      // RDKit crosses 29 bonds; the table holds the view through one face.
      {"C60",
       "c12c3c4c5c1c6c7c8c2c9c1c3c2c3c4c4c%10c5c5c6c6c7c7c%11c8c9c8c9c1c2c1c2c3c4c3c4c%10c5c5c6c6c7c7c%11c8c8c9c1c"
       "1c2c3c2c4c5c4c6c7c8c1c24",
       0},
      {"five rings about a pentagon", "C1CC2CCC3CCC4CCC5CCC1C1C2C3C4C51", 0},
      {"cryptand", "C1CN2CCOCCOCCN1CCOCCOCC2", 0},
  };
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    ASSERT_TRUE(KxGenerate2DStereoLayout(*mol)) << c.name;
    const KxDrawingQuality q = HeavyDrawing(*mol);
    EXPECT_EQ(q.clashes, 0u) << c.name;
    EXPECT_LE(q.crossings, c.crossings) << c.name;
  }
}

// The angle at end between other and n, in degrees.
double Angle(const KxMolBase& mol, const KxAtomBase* end, const KxAtomBase* other, const KxAtomBase* n) {
  return AngleAt(mol, other->GetIdx(), end->GetIdx(), n->GetIdx());
}

TEST(OpenRingSystem, LargeRingCisTransBondsTurnToTheSideTheirValueSays) {
  // Each ring neighbour of a cis/trans bond in a ring of 12 or more atoms lies 100 to 150 degrees
  // from the bond, on the side the bond's value says, through the writers' layout.
  const char* cases[] = {
      "C1CCCCC/C=C/CCCC1",            // trans in 12
      "C1CCCCC/C=C\\CCCC1",           // cis in 12
      "C1CCCCCCC/C=C/CCCCCC1",        // trans in 16
      "C1CCCCCCC/C=C\\CCCCCC1",       // cis in 16
      "C1CCCC/C=C/CCCCCC/C=C/CCC1",  // two trans in 18
      "C1CCCC/C=C\\CCCCCC/C=C/CCC1",  // cis and trans in 18
      "O=C1CCCCCCC/C=C/CCCCCO1",      // a lactone
      "CC(C)[C@H]1NC(=O)C[C@@H]2OC(=O)Cc3cc(Br)ccc3CNC(=O)[C@@H](CSSCC\\C=C\\2)NC1=O",  // a bridged one
  };
  for (const char* smiles : cases) {
    auto mol = Smiles(smiles);
    ASSERT_TRUE(KxGenerate2DStereoLayout(*mol)) << smiles;
    KxPerceiveRings(*mol);
    unsigned seen = 0;
    for (KxBondBase* b : Bonds(*mol)) {
      if (!KxIsLargeRingCisTrans(*b)) continue;
      ++seen;
      std::vector<KxAtomBase*> refs;
      for (auto [end, other] : {std::make_pair(b->GetBgn(), b->GetEnd()), std::make_pair(b->GetEnd(), b->GetBgn())})
        for (KxAtomBase* n : NbrsOf(*end)) {
          if (n == other || !end->GetBond(n)->IsInRing()) continue;
          const double angle = Angle(*mol, end, other, n);
          EXPECT_GE(angle, 100.0) << smiles;
          EXPECT_LE(angle, 150.0) << smiles;
          if (refs.size() < (end == b->GetBgn() ? 1u : 2u)) refs.push_back(n);
        }
      ASSERT_EQ(refs.size(), 2u) << smiles;
      EXPECT_TRUE(KxHasCorrectCisTransDepiction(*b, refs)) << smiles;
    }
    EXPECT_GT(seen, 0u) << smiles;
  }
}

}  // namespace
}  // namespace KxLayoutTest
