#include "chem/layout/ring_systems_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/layout/layout2d_bonds.h"
#include "chem/layout/layout2d_constants.h"
#include "chem/layout/layout2d_test_util.h"
#include "chem/layout/ring_template.h"
#include "chem/layout/ring_template_test_util.h"
#include "chem/perception/canonical_order.h"
#include "chem/perception/components.h"

namespace KxLayoutTest {
namespace {

struct RingSystemsRun {
  KxLayout2DTables t;
  unsigned root = 0;
  double dx = 1.0, dy = 0.0;
  std::uint8_t failed = 0;
};

RingSystemsRun RunRingSystems(KxMolBase& mol, bool macrocycles,
                              const KxRingTemplateTable& table = KxBuiltinRingTemplates(),
                              const std::uint8_t* mask = nullptr) {
  RingSystemsRun r;
  KxPerceiveRings(mol);
  KxLayout2DBuildTables(mol, r.t);
  KxLayout2DInitBonds(mol, r.t);
  r.root = r.t.order.front();
  KxLayout2DRingSystems(mol, r.t, r.root, r.dx, r.dy, mask, macrocycles, r.failed, table);
  return r;
}

unsigned PlacedCount(const RingSystemsRun& r) {
  unsigned n = 0;
  for (const KxLayout2DAtom& a : r.t.atoms) n += a.placed ? 1 : 0;
  return n;
}

TEST(RingSystemsLayout, WithoutRingsNothingChanges) {
  auto mol = Smiles("CCCO");
  for (KxAtomBase* a : Atoms(*mol)) a->SetMapIdx(7);
  const RingSystemsRun r = RunRingSystems(*mol, true);
  EXPECT_EQ(r.root, 0u);
  EXPECT_EQ(r.dx, 1.0);
  EXPECT_EQ(r.dy, 0.0);
  EXPECT_EQ(PlacedCount(r), 0u);
  for (KxAtomBase* a : Atoms(*mol)) EXPECT_EQ(a->GetMapIdx(), 7u);
}

TEST(RingSystemsLayout, CyclohexaneSlotsAndLengthsComeFromTheTemplate) {
  auto mol = Smiles("C1CCCCC1");
  for (KxAtomBase* a : Atoms(*mol)) a->SetMapIdx(a->GetIdx() + 100);
  const RingSystemsRun r = RunRingSystems(*mol, false);
  EXPECT_EQ(PlacedCount(r), 6u);
  for (unsigned i = 0; i < 6; ++i) {
    const KxLayout2DAtom& a = r.t.atoms[i];
    ASSERT_EQ(a.degree, 2u);
    const float first = a.angles[0] == 0 ? a.angles[0] : a.angles[1];
    const float second = a.angles[0] == 0 ? a.angles[1] : a.angles[0];
    EXPECT_EQ(first, 0.0f) << i;
    const bool third = std::fabs(second - 2 * M_PI / 3) < 0.015,
               twoThirds = std::fabs(second - 4 * M_PI / 3) < 0.015;
    EXPECT_TRUE(third || twoThirds) << i << " " << second;
    EXPECT_EQ(a.substituentAngle, -1.0f);
    EXPECT_EQ(Atoms(*mol)[i]->GetMapIdx(), i + 100);  // map indices restored
  }
  for (const KxLayout2DBond& b : r.t.bonds) EXPECT_NEAR(b.length, 1.0, 0.006);
  EXPECT_NEAR(std::hypot(r.dx, r.dy), 1.0, 1e-9);
}

TEST(RingSystemsLayout, TheDrawingHasTheTemplateShape) {
  // Slots and lengths carry the template through the placement walk: every pair of ring atoms
  // ends up as far apart as its template atoms. Cages and a tris-chelate metal centre too, which
  // polygons cannot draw: cubane, a tetracyclic cage, DABCO, cobalt tris(ethylenediamine).
  for (const char* smiles : {"C1CCCCC1", "C1CCC1", "N1NNON1", "C12C3C4C1C5C2C3C45", "OC4C2C1C(CC3C1CC2C3C4)O",
                             "C1CN2CCN1CC2", "C1CN[Co]23(N1)(NCCN2)NCCN3"}) {
    auto mol = Smiles(smiles);
    auto copy = RingSystemOf(*mol);
    std::string key;
    const int index = KxFindRingTemplate(**copy, key);
    ASSERT_GE(index, 0) << smiles;
    KxApplyRingTemplate(**copy, index, Atoms(*mol));
    ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
    const std::vector<KxAtomBase*> order = Atoms(**copy);
    for (size_t i = 0; i < order.size(); ++i)
      for (size_t j = i + 1; j < order.size(); ++j) {
        float a[3], b[3];
        (*copy)->GetAtomCoords(order[i], a);
        (*copy)->GetAtomCoords(order[j], b);
        const double expected = std::hypot(a[0] - b[0], a[1] - b[1]);
        EXPECT_NEAR(Distance(*mol, order[i]->GetMapIdx(), order[j]->GetMapIdx()), expected, 1e-4) << smiles;
      }
  }
}

TEST(RingSystemsLayout, BridgedSystemsLeaveRoomForTheirSubstituents) {
  // A one-atom bridge drawn inside a hexagon put its C=O oxygen onto the far ring atom; a cage
  // drawn as polygons put ring atoms onto each other. Every non-bonded pair stays half a bond
  // apart: bicyclo[3.3.1]nonan-9-one, a bispidinone, a cage diol.
  for (const char* smiles : {"O=C1C2CCCC1CCC2", "N1(CC2CN(CC(C1)C2=O)C)C", "OC4C2C1C(CC3C1CC2C3C4)O"}) {
    auto mol = Smiles(smiles);
    ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false)) << smiles;
    const std::vector<KxAtomBase*> atoms = Atoms(*mol);
    for (size_t i = 0; i < atoms.size(); ++i)
      for (size_t j = i + 1; j < atoms.size(); ++j)
        if (!atoms[i]->IsConnected(atoms[j])) {
          EXPECT_GE(Distance(*mol, i, j), 0.5) << smiles << " atoms " << i << " and " << j;
        }
  }
}

TEST(RingSystemsLayout, TheMarkedTemplateAtomFixesItsSubstituentDirection) {
  // Cyclohexane with the mark on template atom 4, the heaviest.
  const TestTable table(TemplateRows{{"C1CCCCC1", {0, 2, 2, 4, 7, 0}, {}}});
  auto mol = Smiles("CC1CCCCC1");
  const RingSystemsRun r = RunRingSystems(*mol, false, table.View());
  const KxLayout2DAtom& a = r.t.atoms[1];
  ASSERT_NE(a.substituentAngle, -1.0f);
  // Half the angle between the ring slots, on the outer side.
  float ring = 0;
  for (unsigned s = 0; s < a.degree; ++s)
    if (a.links[s].atom != 0 && a.angles[s] != 0) ring = a.angles[s];
  const float expected = ring / 2 + (ring > KxLayout2DPi ? KxLayout2DPi : 0.0f);
  EXPECT_NEAR(a.substituentAngle, expected, 1e-5);
  for (unsigned i = 2; i < 7; ++i) EXPECT_EQ(r.t.atoms[i].substituentAngle, -1.0f) << i;
  // The plain table marks nothing.
  auto plain = Smiles("CC1CCCCC1");
  EXPECT_EQ(RunRingSystems(*plain, false).t.atoms[1].substituentAngle, -1.0f);
}

TEST(RingSystemsLayout, RootComesFromThePreferredRingSystem) {
  const TestTable table(TemplateRows{
      {"C1CCCCC1", {}, {}}, {"C1CCNC1", {}, {}}, {"C1CCOC1", {}, {}}, {"C1CC1", {}, {}}, {"C1CC2CC2C1", {}, {}}});
  struct Case {
    const char* smiles;
    unsigned rootSystemAtom;  // an atom of the system that should give the root
  };
  const Case cases[] = {
      {"C1CCCCC1C1CCNC1", 6},     // a heteroatom beats a larger carbocycle
      {"C1CCOC1C1CCNC1", 5},      // nitrogen beats oxygen
      {"C1CC1CC1CCCCC1", 4},      // the larger of two carbocycles
      {"C1CCCCC1CC1CC2CC2C1", 7}, // more rings beat more atoms... of the same count here
      {"C1CCCCC1CC1CCCCC1", 0},   // a tie keeps the first
  };
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    const RingSystemsRun r = RunRingSystems(*mol, false, table.View());
    std::vector<unsigned> labels(mol->GetMaxAtomIdx());
    KxLabelRingSystems(*mol, labels.data());
    EXPECT_EQ(labels[r.root], labels[c.rootSystemAtom]) << c.smiles;
    EXPECT_NEAR(std::hypot(r.dx, r.dy), 1.0, 1e-9) << c.smiles;
    const auto chain = static_cast<unsigned>(std::count(labels.begin(), labels.end(), 0u));
    EXPECT_EQ(PlacedCount(r), mol->NumAtoms() - chain) << c.smiles;
  }
}

TEST(RingSystemsLayout, MaskedSystemsAreSkipped) {
  auto mol = Smiles("C1CCCCC1CC1CCCCC1");
  std::vector<std::uint8_t> mask(mol->GetMaxAtomIdx(), 0);
  for (unsigned i = 0; i < 6; ++i) mask[i] = 1;
  const RingSystemsRun r = RunRingSystems(*mol, false, KxBuiltinRingTemplates(), mask.data());
  for (unsigned i = 0; i < 6; ++i) EXPECT_FALSE(r.t.atoms[i].placed) << i;
  for (unsigned i = 7; i < 13; ++i) EXPECT_TRUE(r.t.atoms[i].placed) << i;
  EXPECT_GE(r.root, 7u);
}

TEST(RingSystemsLayout, TwelveRingGoesToTheMacrocycleLayoutOnlyWhenAllowed) {
  auto on = Smiles("C1CCCCCCCCCCC1");
  const RingSystemsRun withMacrocycles = RunRingSystems(*on, true);
  EXPECT_EQ(PlacedCount(withMacrocycles), 12u);
  EXPECT_EQ(withMacrocycles.failed, 0);
  for (const KxLayout2DBond& b : withMacrocycles.t.bonds) EXPECT_NEAR(b.length, 1.0, 1e-5);
  // Off, the twelve-ring goes to its template.
  auto off = Smiles("C1CCCCCCCCCCC1");
  EXPECT_EQ(PlacedCount(RunRingSystems(*off, false)), 12u);

  // A failed macrocycle try fails the part, by design; without macrocycles it is drawn.
  const std::string fused = "C12CCCCCCCCCCC1CCCCCCCCCC2";
  auto twoRings = Smiles(fused);
  EXPECT_EQ(RunRingSystems(*twoRings, true).failed, 1);
  auto again = Smiles(fused);
  EXPECT_FALSE(KxGenerate2DCoordinates(*again, true));
  EXPECT_TRUE(KxGenerate2DCoordinates(*again, false));
  auto drawn = Smiles("C1CCCCCCCCCCC1");
  ASSERT_TRUE(KxGenerate2DCoordinates(*drawn, true));
  for (KxBondBase* b : Bonds(*drawn)) EXPECT_NEAR(Distance(*drawn, b->GetBgn()->GetIdx(), b->GetEnd()->GetIdx()), 1.0, 1e-4);
}

// The skeleton with a methyl on every atom of three bonds, so that every fusion atom has four.
std::unique_ptr<KxDefaultMol> Methylated(const char* smiles) {
  auto mol = Smiles(smiles);
  for (KxAtomBase* a : Atoms(*mol))
    if (a->GetDegree() == 3) {
      mol->NewBond(a, mol->NewAtom(6), 1);
      a->SetImplicitHCount(0);
    }
  return mol;
}

// The steroid rows with coordinates from our own polygon layout of the skeleton, in canonical
// order.
TemplateRow SteroidRow(const char* key) {
  auto skeleton = Smiles(key);
  EXPECT_TRUE(KxGenerate2DCoordinates(*skeleton, false));
  KxCanonicalOrderAtoms(*skeleton);
  TemplateRow row{key, {}, {}};
  for (KxAtomBase* a : Atoms(*skeleton)) {
    float xyz[3];
    skeleton->GetAtomCoords(a, xyz);
    row.coords.push_back(xyz[0]);
    row.coords.push_back(xyz[1]);
  }
  return row;
}

TEST(RingSystemsLayout, SteroidSkeletonsGetTheirFusionDirections) {
  const TestTable table(TemplateRows{SteroidRow(KxSteroidKey), SteroidRow(KxSteroidBridgedKey)});
  struct Case {
    const char* smiles;
    const char* key;
    std::vector<std::pair<int, int>> pairs;
  };
  const Case cases[] = {
      {KxSteroidKey, KxSteroidKey, {{13, 11}, {11, 13}, {16, 10}, {15, 9}, {12, 14}, {14, 12}}},
      {KxSteroidBridgedKey, KxSteroidBridgedKey, {{15, 6}, {16, 17}}},
  };
  for (const Case& c : cases) {
    auto mol = Methylated(c.smiles);
    {
      auto copy = RingSystemOf(*mol);
      std::string key;
      ASSERT_GE(KxFindRingTemplate(**copy, key, table.View()), 0) << c.smiles;
      EXPECT_EQ(key, c.key);
      // The positions name bonded atoms of the canonical order.
      KxApplyRingTemplate(**copy, 0, Atoms(*mol), table.View());
      const std::vector<KxAtomBase*> order = Atoms(**copy);
      for (const auto& [p, q] : c.pairs) EXPECT_TRUE(order[p]->IsConnected(order[q])) << p << "-" << q;
    }
    auto fresh = Methylated(c.smiles);
    auto copy = RingSystemOf(*fresh);
    std::string key;
    KxFindRingTemplate(**copy, key, table.View());
    KxApplyRingTemplate(**copy, KxRingTemplateIndexSearch(key.c_str(), table.View()), Atoms(*fresh), table.View());
    std::vector<unsigned> part;
    for (KxAtomBase* a : Atoms(**copy)) part.push_back(a->GetMapIdx());
    auto laid = Methylated(c.smiles);
    const RingSystemsRun r = RunRingSystems(*laid, false, table.View());
    EXPECT_EQ(PlacedCount(r), 17u + (c.key == KxSteroidBridgedKey ? 1u : 0u));
    // The last pair that starts at an atom of degree 4 or more sets its direction.
    std::map<unsigned, unsigned> last;
    for (const auto& [p, q] : c.pairs)
      if (r.t.atoms[part[p]].degree >= 4) last[part[p]] = part[q];
    EXPECT_FALSE(last.empty()) << c.smiles;
    for (const auto& [atom, other] : last) {
      const int slot = KxLayout2DNeighbourSlot(r.t, atom, other);
      ASSERT_GE(slot, 0);
      double expected = r.t.atoms[atom].angles[slot] + M_PI;
      if (expected >= 2 * M_PI) expected -= 2 * M_PI;
      EXPECT_NEAR(r.t.atoms[atom].substituentAngle, expected, 1e-5) << c.smiles << " atom " << atom;
    }
  }
}

}  // namespace
}  // namespace KxLayoutTest
