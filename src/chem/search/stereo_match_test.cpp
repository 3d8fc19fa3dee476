// Stereo during matching: tetrahedral centres as their neighbours are placed, cis/trans from
// stored stereo, ring paths and torsions, and the hints about unprepared targets.
#include "chem/search/stereo_match.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chem/model/model_tags.h"
#include "chem/search/search_test_util.h"
#include "chem/search/target_hints.h"

namespace KxChemTest {
namespace stereo_match_test {

constexpr unsigned Z = KxQueryExprOptions::AtomicNumber;
constexpr unsigned Order = KxQueryExprOptions::BondOrder;

// A centre with four neighbours given by atomic number, its stereo value 2 over them in order.
struct Centre {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;  // the centre, then the neighbours
  Centre(std::vector<unsigned> nbrs, bool stereo = true) {
    atoms.push_back(mol.NewAtom(6));
    for (unsigned z : nbrs) {
      atoms.push_back(mol.NewAtom(z));
      mol.NewBond(atoms[0], atoms.back(), 1);
    }
    if (stereo) atoms[0]->SetStereo({atoms.begin() + 1, atoms.end()}, KxStereoTetra, KxStereoRight);
  }
};

TEST(StereoMatch, CentresAsTheirNeighboursArePlaced) {
  Centre target({7, 8, 9, 17});
  // The pattern: the same centre, its neighbours in the same order, with stereo v.
  for (int32_t v : {2, 3}) {
    Centre pattern({7, 8, 9, 17}, false);
    KxStereoExpr stereo(v);
    std::vector<KxAtomBase*> images(5, nullptr);
    auto eval = [&] { return KxEvalAtomStereoExpr(&stereo, *pattern.atoms[0], images.data()); };
    // Unplaced centre: nothing to say yet.
    EXPECT_EQ(eval(), KxExprTriState::True);
    images[0] = target.atoms[0];
    // Fewer than three neighbours placed: not rejected yet.
    images[1] = target.atoms[1];
    images[2] = target.atoms[2];
    EXPECT_EQ(eval(), KxExprTriState::True);
    // All four: the values compare.
    images[3] = target.atoms[3];
    images[4] = target.atoms[4];
    const auto full = eval();
    EXPECT_EQ(full, v == 2 ? KxExprTriState::True : KxExprTriState::False);
    // Three of four, whichever is missing, give the same verdict as all four.
    for (unsigned missing = 1; missing <= 4; ++missing) {
      images[missing] = nullptr;
      EXPECT_EQ(eval(), full) << "value " << v << ", neighbour " << missing << " unplaced";
      images[missing] = target.atoms[missing];
    }
  }
  // A target centre without stereo rejects the placed pattern centre at once.
  Centre flat({7, 8, 9, 17}, false);
  Centre pattern({7, 8, 9, 17}, false);
  KxStereoExpr stereo(2);
  std::vector<KxAtomBase*> images(5, nullptr);
  images[0] = flat.atoms[0];
  EXPECT_EQ(KxEvalAtomStereoExpr(&stereo, *pattern.atoms[0], images.data()), KxExprTriState::False);
  // Other nodes test the image, or are open without one; the combinators are the full ones.
  KxOrExpr orElements(new KxElementExpr(8), new KxElementExpr(7));
  EXPECT_EQ(KxEvalAtomStereoExpr(&orElements, *pattern.atoms[1], images.data()), KxExprTriState::Unknown);
  images[1] = flat.atoms[1];
  EXPECT_EQ(KxEvalAtomStereoExpr(&orElements, *pattern.atoms[1], images.data()), KxExprTriState::True);
  KxNotExpr notElement(new KxElementExpr(7));
  EXPECT_EQ(KxEvalAtomStereoExpr(&notElement, *pattern.atoms[1], images.data()), KxExprTriState::False);
}

TEST(StereoMatch, TwoPlacedNeighboursAndAHydrogen) {
  // Target centre with N, O and an explicit hydrogen; the pattern's centre has N and O and an
  // implicit hydrogen, so its list of two is completed by the target's hydrogen.
  Centre target({7, 8, 1});
  Centre implicitH({7, 8}, false);
  for (int32_t v : {2, 3}) {
    KxStereoExpr stereo(v);
    std::vector<KxAtomBase*> images = {target.atoms[0], target.atoms[1], target.atoms[2]};
    const unsigned expected = target.atoms[0]->GetStereo({target.atoms[1], target.atoms[3], target.atoms[2]},
                                                         KxStereoTetra);
    EXPECT_EQ(KxEvalAtomStereoExpr(&stereo, *implicitH.atoms[0], images.data()),
              unsigned(v) == expected ? KxExprTriState::True : KxExprTriState::False);
  }
  // Without an explicit hydrogen on the image there is nothing to compare: it passes.
  Centre noH({7, 8, 9});
  KxStereoExpr stereo(3);
  std::vector<KxAtomBase*> images = {noH.atoms[0], noH.atoms[1], noH.atoms[2]};
  EXPECT_EQ(KxEvalAtomStereoExpr(&stereo, *implicitH.atoms[0], images.data()), KxExprTriState::True);
}

// CC=CC with the double bond's expression And(order 2, stereo v).
std::unique_ptr<KxDefaultQMol> CisTransQuery(int32_t v) {
  auto query = Query("CC=CC", Z, Order);
  KxAndExpr expr(new KxBondOrderExpr(2), new KxStereoExpr(v));
  Items(query->GetQBonds())[1]->SetExpr(expr);
  return query;
}

TEST(StereoMatch, CisTransOnCompleteMatches) {
  struct Case {
    const char* target;
    bool cis, trans, cisOrNone, transOrNone;
  } cases[] = {
      {"C/C=C/C", false, true, false, true},
      {"C/C=C\\C", true, false, true, false},
      // No coordinates and no stored stereo: rings of up to seven atoms decide by their path.
      {"C1CC=CCC1", true, false, true, false},
      {"C1CCC=CCC1", true, false, true, false},
      {"C1CCCC=CCC1", false, false, false, false},
      {"CC=CC", false, false, false, false},
  };
  for (const Case& c : cases) {
    auto target = Smiles(c.target);
    target->SetPerceived(8, true);
    EXPECT_EQ(KxSubSearch(*CisTransQuery(3)).SingleMatch(*target), c.cis) << c.target;
    EXPECT_EQ(KxSubSearch(*CisTransQuery(4)).SingleMatch(*target), c.trans) << c.target;
    EXPECT_EQ(KxSubSearch(*CisTransQuery(7)).SingleMatch(*target), c.cisOrNone) << c.target;
    EXPECT_EQ(KxSubSearch(*CisTransQuery(8)).SingleMatch(*target), c.transOrNone) << c.target;
  }
  // A bond whose begin atom has only hydrogens besides its partner has no reference: False.
  auto query = Query("[H]C([H])=CC", Z, Order);
  auto qb = Items(query->GetQBonds());
  auto target = Smiles("[H]C([H])=CC");
  KxStereoExpr stereo(3);
  std::vector<KxAtomBase*> atomImages = Items(target->GetAtoms());
  std::vector<KxBondBase*> bondImages = Items(target->GetBonds());
  EXPECT_EQ(KxEvalBondStereoExpr(&stereo, *qb[2], atomImages.data(), bondImages.data()), KxExprTriState::False);
}

TEST(StereoMatch, TorsionsDecideWithCoordinates) {
  struct Case {
    double degrees;
    unsigned value;
  } cases[] = {{0, 3}, {29, 3}, {31, 0}, {90, 0}, {149, 0}, {151, 4}, {180, 4}};
  for (const Case& c : cases) {
    KxDefaultMol mol;
    KxAtomBase* a[4];
    for (auto& atom : a) atom = mol.NewAtom(6);
    mol.NewBond(a[0], a[1], 1);
    KxBondBase* dbl = mol.NewBond(a[1], a[2], 2);
    mol.NewBond(a[2], a[3], 1);
    const double t = c.degrees * M_PI / 180;
    const float xyz[4][3] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, float(std::cos(t)), float(std::sin(t))}};
    for (int i = 0; i < 4; ++i) mol.SetAtomCoords(a[i], xyz[i]);
    mol.SetDimension(2);
    std::vector<KxAtomBase*> images(a, a + 4);
    auto pattern = Query("CC=CC", Z, Order);
    const KxBondBase& pb = *Items(pattern->GetQBonds())[1];
    std::vector<KxBondBase*> bondImages = {nullptr, dbl, nullptr};
    for (int32_t v : {3, 4}) {
      KxStereoExpr stereo(v);
      EXPECT_EQ(KxEvalBondStereoExpr(&stereo, pb, images.data(), bondImages.data()),
                unsigned(v) == c.value ? KxExprTriState::True : KxExprTriState::False)
          << c.degrees << " degrees";
    }
    EXPECT_EQ(KxBondStereoUndefined(mol, *dbl), c.value == 0) << c.degrees;
  }
}

TEST(StereoMatch, RingPaths) {
  auto ring = Smiles("C1CC=CCC1C");
  auto atoms = Items(ring->GetAtoms());
  KxBondBase* dbl = atoms[2]->GetBond(atoms[3]);
  // Both ring neighbours lie on the path: cis; the exocyclic methyl's carbon against a ring
  // neighbour: trans only when exactly one is on the path.
  EXPECT_EQ(KxRingBondCisTrans(*dbl, atoms[1], atoms[4]), KxStereoCis);
  EXPECT_EQ(KxRingBondCisTrans(*dbl, atoms[1], atoms[6]), KxStereoTrans);
  EXPECT_EQ(KxRingBondCisTrans(*atoms[5]->GetBond(atoms[6]), atoms[4], atoms[0]), 0u);
}

TEST(StereoMatch, HintsForUnpreparedTargets) {
  auto stereoAtom = Query("CC", Z, Order);
  KxAndExpr chiral(new KxElementExpr(6), new KxStereoExpr(3));
  Items(stereoAtom->GetQAtoms())[0]->SetExpr(chiral);
  auto hyb = Query("CC", Z, Order);
  KxAndExpr sp3(new KxElementExpr(6), new KxHybExpr(3));
  Items(hyb->GetQAtoms())[0]->SetExpr(sp3);
  auto demandsH = Query("CC", Z, Order);
  KxAndExpr minH(new KxElementExpr(6), new KxMinHCountExpr(1));
  Items(demandsH->GetQAtoms())[0]->SetExpr(minH);
  struct Case {
    const KxQMolBase* query;
    const char* target;
    const char* hint;  // null: no hint at all
  } cases[] = {
      {stereoAtom.get(), "CC", "KxSubSearch::SingleMatch() is unable to match atom stereo in the target (t)"},
      {CisTransQuery(3).release(), "CC=CC", "KxSubSearch::SingleMatch() is unable to match bond stereo in the target (t)"},
      {hyb.get(), "CC", "KxSubSearch::SingleMatch() is unable to match unset hybridization in the target (t)"},
      {Query("C[H]", Z, Order).release(), "CC",
       "KxSubSearch::SingleMatch() is unable to match implicit hydrogen(s) in the target (t)"},
      {demandsH.get(), "[H]C([H])([H])C([H])([H])[H]",
       "KxSubSearch::SingleMatch() is unable to match explicit hydrogen(s) in the target (t)"},
      // Neither explicit nor implicit hydrogens in the target: nothing to say.
      {Query("C[H]", Z, Order).release(), "ClC(Cl)(Cl)Cl", nullptr},
      {Query("CC", Z, Order).release(), "CC", nullptr},
  };
  for (const Case& c : cases) {
    auto target = Smiles(c.target);
    target->SetTitle("t");
    target->SetPerceived(4 | 8 | 128, false);
    KxSubSearch search(*c.query);
    testing::internal::CaptureStderr();
    search.SingleMatch(*target);
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.hint) EXPECT_NE(err.find(std::string("Warning: ") + c.hint), std::string::npos) << err;
    else EXPECT_EQ(err.find("is unable to match"), std::string::npos) << err;
  }
  for (size_t i : {1, 3, 5, 6}) delete cases[i].query;
}

}  // namespace stereo_match_test
}  // namespace KxChemTest
