/*
 * Checks aromatic flags, atom classes, electron counts and the ring shape tests on small molecules
 * built in memory. BuildRing makes a ring from lists of elements and bond orders, BuildGrid a
 * square lattice, and AllRingAromatic and AnyAromatic read the flags back. Results are cached on
 * the molecule, so a test that expects a new run uses a fresh molecule, changes the model or
 * resets what the cache goes by. Expected warnings are captured from stderr.
 */
#include "chem/perception/aromaticity.h"

#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/clear_aromatic_flags.h"
#include "chem/perception/hybridisation.h"
#include "chem/perception/implicit_hydrogens.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"

#include <gtest/gtest.h>

namespace KxChem {
namespace {

// The ring list follows the order of the bonds and leaves out exocyclic atoms, so checks on it say
// nothing about those.
struct RingMol {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> ring;
};

// A ring of the given elements with bond i joining atom i and i+1 of the given orders, plus
// exocyclic double-bonded atoms on the listed ring positions; implicit hydrogens from the
// valence model.
void BuildRing(RingMol& m, const std::vector<unsigned>& elements, const std::vector<unsigned>& orders,
               const std::vector<std::pair<unsigned, unsigned>>& exo = {}) {
  for (unsigned e : elements) m.ring.push_back(m.mol.NewAtom(e));
  for (size_t i = 0; i < elements.size(); ++i)
    m.mol.NewBond(m.ring[i], m.ring[(i + 1) % elements.size()], orders[i]);
  for (auto [pos, element] : exo) m.mol.NewBond(m.ring[pos], m.mol.NewAtom(element), 2);
  // Hydrogens come last because they depend on the bonds and orders already placed.
  KxAssignImplicitHydrogens(m.mol);
}

bool AllRingAromatic(const RingMol& m) {
  for (KxAtomBase* a : m.ring)
    if (!a->IsAromatic()) return false;
  for (size_t i = 0; i < m.ring.size(); ++i)
    if (!m.mol.GetBond(m.ring[i], m.ring[(i + 1) % m.ring.size()])->IsAromatic()) return false;
  return true;
}

// Covers the whole molecule, so a flag on an exocyclic atom or bond is caught as well.
bool AnyAromatic(const KxMolBase& mol) {
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->IsAromatic()) return true;
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it)
    if (it->IsAromatic()) return true;
  return false;
}

// In exo the ring position comes first and the atomic number second, so {0, 8} puts a
// double-bonded oxygen on atom 0.
struct RingCase {
  const char* name;
  std::vector<unsigned> elements;
  std::vector<unsigned> orders;
  std::vector<std::pair<unsigned, unsigned>> exo;
  bool aromatic[5];  // models 1 to 5
};

TEST(Aromaticity, RingsUnderEachModel) {
  // The expected values follow from the electron sums. Pyrrole has 2 from N and 4 from its
  // carbons, 6 in all, but models 3 and 5 exclude that nitrogen. Tropone has 0 from the C=O carbon
  // and 6 from the rest, while cyclopentadienone has 0 + 4 and cyclobutadiene 4, which miss 4n+2.
  // The two saturated carbons of cyclohexadiene are excluded, and pruning takes the other four.
  // Tellurium counts only under model 2.
  const std::vector<RingCase> cases = {
      {"benzene", {6, 6, 6, 6, 6, 6}, {2, 1, 2, 1, 2, 1}, {}, {true, true, true, true, true}},
      {"pyridine", {7, 6, 6, 6, 6, 6}, {2, 1, 2, 1, 2, 1}, {}, {true, true, true, true, true}},
      {"pyrrole", {7, 6, 6, 6, 6}, {1, 2, 1, 2, 1}, {}, {true, true, false, true, false}},
      {"furan", {8, 6, 6, 6, 6}, {1, 2, 1, 2, 1}, {}, {true, true, false, true, false}},
      {"thiophene", {16, 6, 6, 6, 6}, {1, 2, 1, 2, 1}, {}, {true, true, false, true, false}},
      {"tellurophene", {52, 6, 6, 6, 6}, {1, 2, 1, 2, 1}, {}, {false, true, false, false, false}},
      {"tropone", {6, 6, 6, 6, 6, 6, 6}, {1, 2, 1, 2, 1, 2, 1}, {{0, 8}}, {true, true, false, false, false}},
      {"cyclopropenone", {6, 6, 6}, {1, 2, 1}, {{0, 8}}, {true, true, false, false, false}},
      {"cyclopentadienone", {6, 6, 6, 6, 6}, {1, 2, 1, 2, 1}, {{0, 8}}, {false, false, false, false, false}},
      {"cyclohexadiene", {6, 6, 6, 6, 6, 6}, {2, 1, 2, 1, 1, 1}, {}, {false, false, false, false, false}},
      {"cyclobutadiene", {6, 6, 6, 6}, {2, 1, 2, 1}, {}, {false, false, false, false, false}},
  };
  for (const RingCase& c : cases) {
    for (unsigned model = 1; model <= 5; ++model) {
      // A new molecule for each model keeps the flags and the cached model of one run out of the
      // next.
      RingMol m;
      BuildRing(m, c.elements, c.orders, c.exo);
      EXPECT_TRUE(KxAssignAromaticFlags(m.mol, model, true, 0, model == 4));
      EXPECT_EQ(AllRingAromatic(m), c.aromatic[model - 1]) << c.name << " model " << model;
      // A negative case must leave no flag at all; the check above would also accept a partly
      // flagged ring.
      if (!c.aromatic[model - 1]) { EXPECT_FALSE(AnyAromatic(m.mol)) << c.name << " model " << model; }
      EXPECT_EQ(KxGetAromaticityModel(m.mol), model);
    }
  }
}

TEST(Aromaticity, AnnuleneNeedsTheRingSizeLimit) {
  // Ten carbons give 10 electrons, and 10 % 4 is 2, so only the limit decides. Limit 6 ends with
  // the short walks, 9 allows rings of nine atoms, 10 allows this one, and 0 stands for the atom
  // count.
  for (unsigned limit : {6u, 9u, 10u, 0u}) {
    RingMol m;
    BuildRing(m, std::vector<unsigned>(10, 6), {2, 1, 2, 1, 2, 1, 2, 1, 2, 1});
    KxAssignAromaticFlags(m.mol, KxAromaticityCorvane, true, limit, false);
    EXPECT_EQ(AllRingAromatic(m), limit == 10 || limit == 0) << limit;
  }
  // An 18-membered annulene is reached by the searches beyond ten atoms.
  RingMol m;
  std::vector<unsigned> orders;
  for (int i = 0; i < 18; ++i) orders.push_back(i % 2 ? 1 : 2);
  BuildRing(m, std::vector<unsigned>(18, 6), orders);
  // The limit becomes 18. The pass for rings of up to ten atoms finds none, and the next one takes
  // 17 steps beyond the start and sums 18, which is 4 * 4 + 2.
  KxAssignAromaticFlags(m.mol, KxAromaticityCorvane, true, 0, false);
  EXPECT_TRUE(AllRingAromatic(m));
}

TEST(Aromaticity, NaphthaleneAndSideChains) {
  // Naphthalene with a methyl and an ethyl: only the ring atoms and bonds are aromatic.
  KxDefaultMol mol;
  std::vector<KxAtomBase*> a;
  for (int i = 0; i < 10; ++i) a.push_back(mol.NewAtom(6));
  // Each row is begin, end and order. Atoms 0 to 5 form one ring and 3, 4 and 6 to 9 the other,
  // with bond 3-4 shared.
  const int bonds[11][3] = {{0, 1, 2}, {1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 0, 1},
                            {4, 6, 1}, {6, 7, 2}, {7, 8, 1}, {8, 9, 2}, {9, 3, 1}};
  for (auto& b : bonds) mol.NewBond(a[b[0]], a[b[1]], b[2]);
  KxAtomBase* me = mol.NewAtom(6);
  mol.NewBond(a[0], me, 1);
  KxAtomBase* e1 = mol.NewAtom(6);
  KxAtomBase* e2 = mol.NewAtom(6);
  mol.NewBond(a[7], e1, 1);
  mol.NewBond(e1, e2, 1);
  KxAssignImplicitHydrogens(mol);
  KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
  for (KxAtomBase* x : a) EXPECT_TRUE(x->IsAromatic()) << x->GetIdx();
  // This includes the shared bond 3-4, which the six-membered rings mark; the ten-membered outer
  // ring alone would leave it unmarked.
  for (KxSystem::KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) EXPECT_EQ(b->IsAromatic(), b->IsInRing());
  EXPECT_FALSE(me->IsAromatic());
  EXPECT_FALSE(e2->IsAromatic());
}

TEST(Aromaticity, MmffIterationDropsRingsWithExocyclicDoubleBonds) {
  // A benzene ring carbon with an exocyclic C=C: model 1 counts it (class 2, one electron);
  // under model 4 the class is excluded outright.
  RingMol m;
  BuildRing(m, {6, 6, 6, 6, 6, 6, 6}, {1, 2, 1, 2, 1, 2, 1}, {{0, 6}});
  KxAssignAromaticFlags(m.mol, KxAromaticityDaylight, true, 0, false);
  EXPECT_FALSE(AllRingAromatic(m));  // heptafulvene: 7 electrons
  // Pyridone N-H tautomer: the C=O carbon is excluded under model 4.
  RingMol p;
  BuildRing(p, {7, 6, 6, 6, 6, 6}, {1, 1, 2, 1, 2, 1}, {{1, 8}});
  // N gives 2, the C=O carbon 0 and the other four carbons 1 each, so the sum is 6.
  KxAssignAromaticFlags(p.mol, KxAromaticityDaylight, true, 0, false);
  EXPECT_TRUE(AllRingAromatic(p));
  // With the C=O carbon excluded, pruning removes the other five ring atoms before any ring is
  // searched, and replace clears the flags left by model 1.
  KxAssignAromaticFlags(p.mol, KxAromaticityMMFF, true, 6, true);
  EXPECT_FALSE(AnyAromatic(p.mol));
}

TEST(Aromaticity, CachingModelZeroAndInvalidModels) {
  RingMol m;
  BuildRing(m, {6, 6, 6, 6, 6, 6}, {2, 1, 2, 1, 2, 1});
  KxAssignAromaticFlags(m.mol, KxAromaticityCorvane, true, 0, false);
  EXPECT_TRUE(m.mol.IsPerceived(KxPerceivedAromaticity));
  // A repeated request does nothing: flags cleared behind its back stay cleared.
  m.ring[0]->SetAromatic(false);
  KxAssignAromaticFlags(m.mol, KxAromaticityCorvane, true, 0, false);
  EXPECT_FALSE(m.ring[0]->IsAromatic());
  // Changing a charge makes the next request run again.
  m.ring[1]->SetFormalCharge(0);
  // The model is unchanged, so ring[0] can be flagged again only if these setters have reset the
  // cached state.
  m.ring[1]->SetImplicitHCount(1);
  KxAssignAromaticFlags(m.mol, KxAromaticityCorvane, true, 0, false);
  EXPECT_TRUE(m.ring[0]->IsAromatic());

  KxAssignAromaticFlags(m.mol, KxAromaticityUndefined, true, 0, false);
  EXPECT_FALSE(AnyAromatic(m.mol));
  EXPECT_EQ(KxGetAromaticityModel(m.mol), 0u);
  // Model 0 is a cached result too: the bit is set although no atom or bond is flagged.
  EXPECT_TRUE(m.mol.IsPerceived(KxPerceivedAromaticity));

  KxAssignAromaticFlags(m.mol, KxAromaticityCorvane, true, 0, false);
  testing::internal::CaptureStderr();
  // The model number is checked before anything is touched, so the benzene flags and the stored
  // model 2 must survive.
  EXPECT_FALSE(KxAssignAromaticFlags(m.mol, 6, true, 0, false));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("KxAssignAromaticFlags() called with an invalid aromaticity model value: 6"), std::string::npos);
  EXPECT_TRUE(AllRingAromatic(m));
  EXPECT_EQ(KxGetAromaticityModel(m.mol), 2u);
}

TEST(Aromaticity, AddingFlagsWithoutReplace) {
  RingMol m;
  // One double bond leaves four saturated ring atoms, so nothing is marked and the only flag in
  // play is the one set by hand.
  BuildRing(m, {6, 6, 6, 6, 6, 6}, {2, 1, 1, 1, 1, 1});
  KxAtomBase* chain = m.mol.NewAtom(6);
  m.mol.NewBond(m.ring[0], chain, 1);
  chain->SetAromatic(true);
  KxAssignAromaticFlags(m.mol, KxAromaticityCorvane, false, 0, false);
  EXPECT_TRUE(chain->IsAromatic());
  // The cache check ignores replace, so without this the second call would return early and the
  // chain atom would keep its flag.
  m.mol.SetPerceived(KxPerceivedAromaticity, false);
  KxAssignAromaticFlags(m.mol, KxAromaticityCorvane, true, 0, false);
  EXPECT_FALSE(chain->IsAromatic());
}

// Without ring atoms nothing is searched and every flag is cleared from the molecule itself: a
// chain and a structure without bonds (atom 1 deleted, so indices have a gap).
TEST(Aromaticity, FlagsOfMoleculesWithoutRings) {
  for (const bool bonded : {true, false}) {
    SCOPED_TRACE(bonded ? "chain" : "no bonds");
    KxDefaultMol mol;
    std::vector<KxAtomBase*> atoms;
    for (unsigned e : {6, 7, 6, 8}) atoms.push_back(mol.NewAtom(e));
    std::vector<KxBondBase*> bonds;
    if (bonded)
      for (size_t i = 0; i + 1 < atoms.size(); ++i) bonds.push_back(mol.NewBond(atoms[i], atoms[i + 1], 1));
    for (KxAtomBase* a : atoms) a->SetAromatic(true);
    for (KxBondBase* b : bonds) b->SetAromatic(true);
    if (!bonded) {
      mol.DeleteAtom(atoms[1]);
      // The pointer has to leave the list as well, or the loops below would touch a deleted atom.
      atoms.erase(atoms.begin() + 1);
    }
    KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
    for (KxAtomBase* a : atoms) EXPECT_FALSE(a->IsAromatic());
    for (KxBondBase* b : bonds) EXPECT_FALSE(b->IsAromatic());
    for (KxAtomBase* a : atoms) EXPECT_FALSE(a->IsInRing());
  }
}

TEST(Aromaticity, AtomClasses) {
  RingMol pyrrole;
  BuildRing(pyrrole, {7, 6, 6, 6, 6}, {1, 2, 1, 2, 1});
  // Assigning flags also perceives the rings; without ring flags each of these atoms would be
  // class 0.
  KxAssignAromaticFlags(pyrrole.mol, KxAromaticityCorvane, true, 0, false);
  EXPECT_EQ(KxGetAromaticAtomClass(*pyrrole.ring[0]), 9u);
  EXPECT_EQ(KxGetAromaticAtomClass(*pyrrole.ring[1]), 1u);
  RingMol tropone;
  BuildRing(tropone, {6, 6, 6, 6, 6, 6, 6}, {1, 2, 1, 2, 1, 2, 1}, {{0, 8}});
  KxAssignAromaticFlags(tropone.mol, KxAromaticityCorvane, true, 0, false);
  EXPECT_EQ(KxGetAromaticAtomClass(*tropone.ring[0]), 3u);
  RingMol sat;
  BuildRing(sat, {6, 6, 6}, {1, 1, 1});
  KxAssignAromaticFlags(sat.mol, KxAromaticityCorvane, true, 0, false);
  EXPECT_EQ(KxGetAromaticAtomClass(*sat.ring[0]), 0u);  // total degree 4
  // Tellurium (class 28) is excluded under model 1 but gives 2 under model 2, and class 11 gives 1
  // and 0. Models 0 and 6 lie outside the table, so even class 1 gives 3.
  EXPECT_EQ(KxGetAromaticElectrons(1, 28), 3u);
  EXPECT_EQ(KxGetAromaticElectrons(2, 28), 2u);
  EXPECT_EQ(KxGetAromaticElectrons(2, 11), 0u);
  EXPECT_EQ(KxGetAromaticElectrons(1, 11), 1u);
  EXPECT_EQ(KxGetAromaticElectrons(0, 1), 3u);
  EXPECT_EQ(KxGetAromaticElectrons(6, 1), 3u);
  EXPECT_STREQ(KxGetAromaticityModelName(4), "MMFF");
  EXPECT_EQ(KxGetAromaticityModelName(6), nullptr);
}

// A planar carbon grid of w x w atoms.
void BuildGrid(KxMolBase& mol, int w, unsigned special) {
  std::vector<KxAtomBase*> a;
  // Index w + 1 is the atom at x = 1, y = 1, an inner one in these grids, so special changes an
  // element but not the shape.
  for (int i = 0; i < w * w; ++i) a.push_back(mol.NewAtom(i == w + 1 ? special : 6u));
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < w; ++x) {
      if (x + 1 < w) mol.NewBond(a[y * w + x], a[y * w + x + 1], 1);
      if (y + 1 < w) mol.NewBond(a[y * w + x], a[(y + 1) * w + x], 1);
    }
}

TEST(Aromaticity, GridShapeAndDenseRingSystems) {
  KxDefaultMol grid;
  // Of the 144 atoms 4 are corners, 40 lie on the edges and 100 inside, and 40 / 4 squared is 100.
  BuildGrid(grid, 12, 6);
  EXPECT_TRUE(KxIsGridShapedMolecule(grid));
  KxDefaultMol withN;
  BuildGrid(withN, 12, 7);
  EXPECT_FALSE(KxIsGridShapedMolecule(withN));
  KxDefaultMol small;
  // A square of the same kind, but its 100 atoms do not pass the bound of 120.
  BuildGrid(small, 10, 6);
  EXPECT_FALSE(KxIsGridShapedMolecule(small));

  RingMol benzene;
  BuildRing(benzene, {6, 6, 6, 6, 6, 6}, {2, 1, 2, 1, 2, 1});
  KxPerceiveRings(benzene.mol);
  RingMol chain;
  BuildRing(chain, {6, 6, 6}, {1, 1, 1});
  // Without its closing bond the ring is an open chain, which gives a query with no ring system.
  chain.mol.DeleteBond(chain.mol.GetBond(chain.ring[0], chain.ring[2]));
  KxPerceiveRings(chain.mol);
  EXPECT_FALSE(KxSkipSubSearchForGridRing(grid, chain.mol));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(KxSkipSubSearchForGridRing(grid, benzene.mol));
  EXPECT_FALSE(KxSkipSubSearchForGridRing(withN, benzene.mol));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Skipping subsearch for ring in 2D grid shaped molecule"),
            std::string::npos);

  // All bonds are single, so every carbon is class 0 and nothing is marked, yet the ring flags
  // needed below are now set.
  KxAssignAromaticFlags(grid, KxAromaticityCorvane, true, 0, false);  // perceives rings
  EXPECT_FALSE(AnyAromatic(grid));
  EXPECT_TRUE(KxIsDenseRingSystem(grid));  // 264 ring bonds on 144 atoms
  EXPECT_EQ(KxGetAromaticRingSizeLimit(grid, 144), 30u);  // 121 rings
  KxAssignAromaticFlags(benzene.mol, KxAromaticityCorvane, true, 0, false);
  EXPECT_FALSE(KxIsDenseRingSystem(benzene.mol));
  // The limit is cut to the 6 ring atoms, and a value below 50 is not lowered further.
  EXPECT_EQ(KxGetAromaticRingSizeLimit(benzene.mol, 100), 6u);
}

TEST(Aromaticity, HybridisationFollowsAromaticity) {
  RingMol m;
  BuildRing(m, {6, 6, 6, 6, 6, 6}, {2, 1, 2, 1, 2, 1});
  KxAtomBase* me = m.mol.NewAtom(6);
  m.mol.NewBond(m.ring[0], me, 1);
  // Assigned again, because the first counts were made without the methyl bond.
  KxAssignImplicitHydrogens(m.mol);
  // No model has been applied yet, so the model and the flags checked below have to come from this
  // call.
  EXPECT_TRUE(KxAssignHybridization(m.mol));
  EXPECT_TRUE(m.mol.IsPerceived(KxPerceivedHybridisation));
  EXPECT_EQ(KxGetAromaticityModel(m.mol), 2u);
  EXPECT_TRUE(m.ring[3]->IsAromatic());
  EXPECT_EQ(m.ring[3]->GetHyb(), 2u);
  EXPECT_EQ(me->GetHyb(), 3u);
  // A non-zero model clears the hybridisation bit.
  KxAssignAromaticFlags(m.mol, KxAromaticityMDL, true, 0, false);
  EXPECT_FALSE(m.mol.IsPerceived(KxPerceivedHybridisation));
}

}  // namespace
}  // namespace KxChem
