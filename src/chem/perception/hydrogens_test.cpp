/*
 * Builds small molecules by hand and checks how hydrogens are counted, placed and folded away
 * again. The counting and hybridisation tests need only atoms and bonds. The placement tests also
 * give coordinates and a dimension, set the implicit counts, and let KxAddExplicitHydrogens turn
 * those counts into positioned atoms, whose distances, angles and torsions are then measured. The
 * suppression tests go the other way, from explicit atoms back to counts, with and without the
 * retain options.
 */
#include <cmath>
#include <vector>

#include "chem/model/conf_geometry.h"
#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/perception/explicit_hydrogens.h"
#include "chem/perception/hybridisation.h"
#include "chem/perception/hydrogen_placement.h"
#include "chem/perception/hydrogen_suppression.h"
#include "chem/perception/implicit_hydrogens.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"

#include <gtest/gtest.h>

namespace KxChem {
namespace {

// Degrees per radian (180/π), applied to the results of KxGetAngle and KxGetTorsion before
// comparing them with degrees.
constexpr double kRad = 57.29577951308232;

// Sets the position only; the molecule's dimension is left to each test, which must call
// SetDimension before placement. A hydrogen created at its parent's coordinates counts as
// unplaced.
KxAtomBase* At(KxMolBase& mol, unsigned num, double x, double y, double z) {
  KxAtomBase* a = mol.NewAtom(num);
  const double xyz[3] = {x, y, z};
  mol.SetAtomCoords(a, xyz);
  return a;
}

// Keeps the parent's neighbour order, which the tests rely on when they take element 0 as the
// first hydrogen placed.
std::vector<KxAtomBase*> Hydrogens(const KxAtomBase& atom) {
  std::vector<KxAtomBase*> out;
  for (KxSystem::KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n)
    if (n->IsHydrogen()) out.push_back(*n);
  return out;
}

// Checks the counts for bare atoms first, then for functional groups gathered in one molecule as
// separate fragments. The bare nitrogen is expected to take four hydrogens, as in ammonium, and
// the bare chlorine none, as in chloride.
TEST(Hydrogens, ImplicitCountsFromTheValenceModel) {
  KxDefaultMol mol;
  KxAtomBase* n = mol.NewAtom(7);
  KxAtomBase* c = mol.NewAtom(6);
  KxAtomBase* o = mol.NewAtom(8);
  KxAtomBase* cl = mol.NewAtom(17);
  EXPECT_EQ(KxCalcImplicitHCount(*n), 4u);
  EXPECT_EQ(KxCalcImplicitHCount(*c), 4u);
  EXPECT_EQ(KxCalcImplicitHCount(*o), 2u);
  EXPECT_EQ(KxCalcImplicitHCount(*cl), 0u);

  // Acetic acid, lysine-like amine, acetamide, acetonitrile, methyl isocyanide, a thiol, a
  // phosphine oxide, and an amidine.
  KxDefaultMol m;
  KxAtomBase* c1 = m.NewAtom(6);
  KxAtomBase* c2 = m.NewAtom(6);
  KxAtomBase* o1 = m.NewAtom(8);
  KxAtomBase* o2 = m.NewAtom(8);
  m.NewBond(c1, c2, 1);
  m.NewBond(c2, o1, 2);
  m.NewBond(c2, o2, 1);
  KxAtomBase* ce = m.NewAtom(6);
  KxAtomBase* nz = m.NewAtom(7);
  m.NewBond(ce, nz, 1);
  KxAtomBase* ca = m.NewAtom(6);
  KxAtomBase* oa = m.NewAtom(8);
  KxAtomBase* na = m.NewAtom(7);
  m.NewBond(ca, oa, 2);
  m.NewBond(ca, na, 1);
  KxAtomBase* cn = m.NewAtom(6);
  KxAtomBase* nn = m.NewAtom(7);
  m.NewBond(cn, nn, 3);
  KxAtomBase* me = m.NewAtom(6);
  KxAtomBase* ni = m.NewAtom(7);
  KxAtomBase* ci = m.NewAtom(6);
  m.NewBond(me, ni, 1);
  m.NewBond(ni, ci, 3);
  KxAtomBase* s = m.NewAtom(16);
  m.NewBond(s, m.NewAtom(6), 1);
  KxAtomBase* p = m.NewAtom(15);
  m.NewBond(p, m.NewAtom(8), 2);
  KxAtomBase* cam = m.NewAtom(6);
  KxAtomBase* n1 = m.NewAtom(7);
  KxAtomBase* n2 = m.NewAtom(7);
  m.NewBond(cam, n1, 2);
  m.NewBond(cam, n2, 1);
  m.NewBond(cam, m.NewAtom(6), 1);
  // The expected counts follow the charged forms usual in water rather than neutral valences: the
  // single-bonded carboxyl oxygen o2 gets 0, the amine nitrogen nz gets 3 and both amidine
  // nitrogens get 2.
  const std::vector<std::pair<KxAtomBase*, unsigned>> expected = {
      {c1, 3}, {c2, 0}, {o1, 0}, {o2, 0}, {nz, 3}, {na, 2}, {nn, 0}, {cn, 1},
      {ci, 0}, {ni, 0}, {s, 1}, {p, 3}, {n1, 2}, {n2, 2}};
  EXPECT_TRUE(KxAssignImplicitHydrogens(m));
  for (auto [atom, count] : expected) EXPECT_EQ(atom->GetImplicitHCount(), count) << atom->GetIdx();
  // The result reports a change, so a second run over unchanged atoms gives false.
  EXPECT_FALSE(KxAssignImplicitHydrogens(m));
  EXPECT_TRUE(KxHasImplicitHydrogens(m));
  EXPECT_FALSE(KxHasExplicitHydrogens(m));

  // An explicit hydrogen silences the model whatever the valence.
  KxAtomBase* h = m.NewAtom(1);
  m.NewBond(nz, h, 1);
  // nz took 3 before this bond. One explicit hydrogen brings the answer to 0, not to the remaining
  // 2.
  EXPECT_EQ(KxCalcImplicitHCount(*nz), 0u);
  EXPECT_TRUE(KxHasExplicitHydrogens(m));
}

// Covers the codes 1, 2 and 3 for sp, sp2 and sp3, 5 for the perchlorate chlorine, and 0 where no
// hybridisation is assigned.
TEST(Hydrogens, Hybridisation) {
  KxDefaultMol m;
  // Acetamide N, trimethylamine N, acetonitrile N, carbonyl O, fluoride, perchlorate Cl,
  // dimethyl sulfone S.
  KxAtomBase* ca = m.NewAtom(6);
  KxAtomBase* na = m.NewAtom(7);
  KxAtomBase* oa = m.NewAtom(8);
  m.NewBond(ca, oa, 2);
  m.NewBond(ca, na, 1);
  m.NewBond(ca, m.NewAtom(6), 1);
  KxAtomBase* nt = m.NewAtom(7);
  for (int i = 0; i < 3; ++i) m.NewBond(nt, m.NewAtom(6), 1);
  KxAtomBase* cn = m.NewAtom(6);
  KxAtomBase* nn = m.NewAtom(7);
  m.NewBond(cn, nn, 3);
  KxAtomBase* f = m.NewAtom(9);
  m.NewBond(f, m.NewAtom(6), 1);
  KxAtomBase* cl = m.NewAtom(17);
  m.NewBond(cl, m.NewAtom(8), 1);
  for (int i = 0; i < 3; ++i) m.NewBond(cl, m.NewAtom(8), 2);
  KxAtomBase* s = m.NewAtom(16);
  m.NewBond(s, m.NewAtom(8), 2);
  m.NewBond(s, m.NewAtom(8), 2);
  m.NewBond(s, m.NewAtom(6), 1);
  m.NewBond(s, m.NewAtom(6), 1);
  KxAtomBase* h = m.NewAtom(1);
  m.NewBond(h, m.NewAtom(6), 1);
  KxAssignImplicitHydrogens(m);
  // The amide nitrogen has only single bonds, yet counts as 2 because its carbon neighbour is
  // double-bonded to oxygen. The nitrogen with three plain carbons has no such neighbour and stays
  // at 3.
  EXPECT_EQ(KxGetHybridization(*na), 2u);
  EXPECT_TRUE(KxHasConjugatedNbrs(*na));
  EXPECT_EQ(KxGetHybridization(*nt), 3u);
  EXPECT_FALSE(KxHasConjugatedNbrs(*nt));
  EXPECT_EQ(KxGetHybridization(*nn), 1u);
  EXPECT_EQ(KxGetHybridization(*cn), 1u);
  EXPECT_EQ(KxGetHybridization(*oa), 2u);
  EXPECT_EQ(KxGetHybridization(*ca), 2u);
  EXPECT_EQ(KxGetHybridization(*f), 0u);
  EXPECT_EQ(KxGetHybridization(*h), 0u);
  // Chlorine and sulfur both have four neighbours here, but the chlorine with three double bonds
  // gives 5 while the sulfur with two stays at 3.
  EXPECT_EQ(KxGetHybridization(*cl), 5u);
  EXPECT_EQ(KxGetHybridization(*s), 3u);
  // Four neighbours alone are not enough: iron with four carbons gives 0, like the terminal
  // fluorine and hydrogen above.
  KxAtomBase* fe = m.NewAtom(26);
  for (int i = 0; i < 4; ++i) m.NewBond(fe, m.NewAtom(6), 1);
  EXPECT_EQ(KxGetHybridization(*fe), 0u);
}

// An oxygen without neighbours offers no reference direction, so the first hydrogen goes along +x,
// from 1 to 1 + 0.95 = 1.95 with y and z unchanged. The second then takes the first as its
// reference and opens the 104.5 degree angle.
TEST(Hydrogens, WaterPlacement) {
  KxDefaultMol mol;
  KxAtomBase* o = At(mol, 8, 1, 2, 3);
  mol.SetDimension(3);
  o->SetImplicitHCount(2);
  EXPECT_TRUE(KxAddExplicitHydrogens(mol, false, true));
  std::vector<KxAtomBase*> hs = Hydrogens(*o);
  ASSERT_EQ(hs.size(), 2u);
  EXPECT_EQ(o->GetImplicitHCount(), 0u);
  double h1[3], h2[3];
  mol.GetAtomCoords(hs[0], h1);
  EXPECT_NEAR(h1[0], 1.95, 1e-6);
  EXPECT_NEAR(h1[1], 2, 1e-6);
  EXPECT_NEAR(h1[2], 3, 1e-6);
  mol.GetAtomCoords(hs[1], h2);
  EXPECT_NEAR(KxGetDistance(mol, o, hs[1]), 0.95, 1e-5);
  EXPECT_NEAR(KxGetAngle(mol, hs[0], o, hs[1]) * kRad, 104.5, 1e-3);
}

// Checks lengths and angles on all three heavy atoms of an ethanol skeleton, then the hydroxyl
// torsion, and finally a flat molecule that must keep its hydrogen unplaced.
TEST(Hydrogens, PlacementGeometry) {
  // Methanol C-O with all hydrogens unplaced: carbon sp3, three hydrogens at 1.1 and 109.5
  // degrees, the hydroxyl one anti to nothing but at 109.5 (no acceptor, no other neighbour).
  KxDefaultMol mol;
  KxAtomBase* c = At(mol, 6, 0, 0, 0);
  KxAtomBase* o = At(mol, 8, 1.43, 0, 0);
  KxAtomBase* c2 = At(mol, 6, -0.5, 1.4, 0);  // ethanol: gives the hydroxyl an anti reference
  mol.NewBond(c, o, 1);
  mol.NewBond(c, c2, 1);
  mol.SetDimension(3);
  KxAssignImplicitHydrogens(mol);
  EXPECT_TRUE(KxAddExplicitHydrogens(mol, false, true));
  for (KxAtomBase* x : {c, o, c2}) {
    const double len = x == o ? 0.95 : 1.1;
    for (KxAtomBase* h : Hydrogens(*x)) {
      EXPECT_NEAR(KxGetDistance(mol, x, h), len, 1e-5);
      // Each hydrogen is measured against every other neighbour, hydrogens included. The
      // heavy-atom angle at c is about 109.65 degrees rather than 109.5, so the tolerance of 0.6
      // leaves room for the small shifts this causes.
      for (KxSystem::KxIter<KxAtomBase> n(x->GetAtoms()); n; ++n)
        if (*n != h) { EXPECT_NEAR(KxGetAngle(mol, h, x, *n) * kRad, 109.5, 0.6) << x->GetIdx(); }
    }
  }
  // The hydroxyl hydrogen is anti to the other carbon.
  KxAtomBase* ho = Hydrogens(*o)[0];
  // The absolute value is needed because +180 and -180 degrees describe the same anti arrangement.
  EXPECT_NEAR(std::fabs(KxGetTorsion(mol, c2, c, o, ho)) * kRad, 180.0, 0.5);

  // Polar only leaves the carbons alone; a 2D molecule is not placed.
  KxDefaultMol flat;
  KxAtomBase* fc = At(flat, 6, 0, 0, 0);
  KxAtomBase* fo = At(flat, 8, 1.4, 0, 0);
  flat.NewBond(fc, fo, 1);
  flat.SetDimension(2);
  KxAssignImplicitHydrogens(flat);
  EXPECT_TRUE(KxAddExplicitHydrogens(flat, true, true));
  // The carbon's three hydrogens stay implicit; only the oxygen's becomes an atom.
  EXPECT_EQ(fc->GetImplicitHCount(), 3u);
  ASSERT_EQ(Hydrogens(*fo).size(), 1u);
  float p[3];
  flat.GetAtomCoords(Hydrogens(*fo)[0], p);
  // The new hydrogen still has the oxygen's x of 1.4, so it was added but not moved.
  EXPECT_FLOAT_EQ(p[0], 1.4f);
}

// Covers two cases where the first hydrogen's direction comes from something other than the anti
// rule: a nearby acceptor and an aromatic ring.
TEST(Hydrogens, HydroxylPointsAtNearbyAcceptorAndMethylOnRing) {
  KxDefaultMol mol;
  KxAtomBase* c = At(mol, 6, 0, 0, 0);
  KxAtomBase* o = At(mol, 8, 1.43, 0, 0);
  KxAtomBase* cx = At(mol, 6, -0.5, 1.4, 0);
  mol.NewBond(c, o, 1);
  mol.NewBond(c, cx, 1);
  // The offset from o is (0.57, 0, 2.5), about 2.56 Å, inside the 3 Å range. It lies out of the xy
  // plane that holds the carbons, so a hydrogen placed anti to cx would miss the acceptor's plane
  // and fail the torsion check.
  KxAtomBase* acc = At(mol, 8, 2.0, 0.0, 2.5);  // a terminal oxygen (C=O) within 3 Å
  KxAtomBase* cc = At(mol, 6, 2.0, 0.0, 3.7);
  mol.NewBond(acc, cc, 2);
  mol.SetDimension(3);
  KxAssignImplicitHydrogens(mol);
  EXPECT_TRUE(KxAddExplicitHydrogens(mol, true, true));
  KxAtomBase* h = Hydrogens(*o)[0];
  // The hydrogen lies in the plane of C, O and the acceptor, on the acceptor's side.
  EXPECT_NEAR(KxGetTorsion(mol, acc, o, c, h) * kRad, 0.0, 0.5);
  // A torsion of 0 fixes only the side; this also shows that the hydrogen shortens the gap to the
  // acceptor.
  EXPECT_LT(KxGetDistance(mol, h, acc), KxGetDistance(mol, o, acc));

  // Toluene-like: a methyl on an aromatic carbon turns its first hydrogen perpendicular to
  // the ring plane.
  KxDefaultMol tol;
  // A regular hexagon's side equals its radius, so 1.39 gives ring bonds of 1.39 Å. The ring lies
  // in the xy plane, and the methyl carbon at x = 2.9 sits 1.51 Å outside ring[0].
  std::vector<KxAtomBase*> ring;
  for (int i = 0; i < 6; ++i)
    ring.push_back(At(tol, 6, 1.39 * std::cos(i * M_PI / 3), 1.39 * std::sin(i * M_PI / 3), 0));
  for (int i = 0; i < 6; ++i) tol.NewBond(ring[i], ring[(i + 1) % 6], i % 2 ? 1 : 2);
  KxAtomBase* me = At(tol, 6, 2.9, 0, 0);
  tol.NewBond(ring[0], me, 1);
  tol.SetDimension(3);
  KxAssignImplicitHydrogens(tol);
  // Runs before the hydrogens are added, so it sees the heavy atoms and their implicit counts
  // only.
  KxAssignHybridization(tol);
  EXPECT_TRUE(KxAddExplicitHydrogens(tol, false, true));
  std::vector<KxAtomBase*> mh = Hydrogens(*me);
  ASSERT_EQ(mh.size(), 3u);
  // Either face of the ring is acceptable, hence the absolute value of the torsion.
  EXPECT_NEAR(std::fabs(KxGetTorsion(tol, ring[1], ring[0], me, mh[0])) * kRad, 90.0, 0.5);
  // Aromatic ring hydrogens at 1.08, bisecting the ring angle.
  for (KxAtomBase* h2 : Hydrogens(*ring[2])) {
    EXPECT_NEAR(KxGetDistance(tol, ring[2], h2), 1.08, 1e-5);
    EXPECT_NEAR(KxGetAngle(tol, h2, ring[2], ring[1]) * kRad, 120.0, 0.01);
  }
}

// Calls the placement directly on hydrogens that already exist as atoms at their parents'
// positions, to show that one atom's failure neither moves its own hydrogens nor stops the rest.
TEST(Hydrogens, PlacementFailures) {
  // Six unplaced hydrogens on one atom: the sixth is not listed and the atom fails.
  KxDefaultMol mol;
  KxAtomBase* s = At(mol, 16, 0, 0, 0);
  for (int i = 0; i < 6; ++i) mol.NewBond(s, At(mol, 1, 0, 0, 0), 1);
  KxAtomBase* o = At(mol, 8, 5, 0, 0);
  KxAtomBase* ho = At(mol, 1, 5, 0, 0);
  mol.NewBond(o, ho, 1);
  mol.SetDimension(3);
  EXPECT_FALSE(KxPlaceHydrogenCoords(mol));
  // Exact equality works because the failed atom's hydrogens keep the very coordinates they were
  // created with.
  for (KxAtomBase* h : Hydrogens(*s)) EXPECT_EQ(KxGetDistance(mol, s, h), 0.0);
  EXPECT_NEAR(KxGetDistance(mol, o, ho), 0.95, 1e-6);  // later atoms are still placed
}

// Covers the hydrogen pair, the empty molecule and each combination of the polar and isotope
// options.
TEST(Hydrogens, Suppression) {
  // Two bonded hydrogens: one becomes implicit on the other.
  KxDefaultMol h2;
  KxAtomBase* a = h2.NewAtom(1);
  KxAtomBase* b = h2.NewAtom(1);
  h2.NewBond(a, b, 1);
  EXPECT_TRUE(KxSuppressHydrogens(h2, false, false, false));
  EXPECT_EQ(h2.NumAtoms(), 1u);
  EXPECT_TRUE(a->IsDeleted());
  // a comes first in atom order and is folded into b, whose count of 1 then keeps b from being
  // removed as well.
  EXPECT_EQ(b->GetImplicitHCount(), 1u);
  KxDefaultMol empty;
  EXPECT_FALSE(KxSuppressHydrogens(empty, false, false, false));

  // Methanol with a deuterated hydroxyl: polar and isotope retention.
  for (int flags = 0; flags < 4; ++flags) {
    // Bit 0 is the polar option and bit 1 the isotope option, so 0 to 3 covers all four
    // combinations. Only flags 0 lets the deuterium go; at 2, for example, its isotope label alone
    // keeps it.
    const bool polar = flags & 1, isotope = flags & 2;
    KxDefaultMol m;
    KxAtomBase* c = m.NewAtom(6);
    KxAtomBase* o = m.NewAtom(8);
    m.NewBond(c, o, 1);
    for (int i = 0; i < 3; ++i) m.NewBond(c, m.NewAtom(1), 1);
    KxAtomBase* d = m.NewAtom(1);
    d->SetIsotope(2);
    m.NewBond(o, d, 1);
    // True in every round, since the three plain methyl hydrogens are neither polar nor isotopic
    // and go each time.
    EXPECT_TRUE(KxSuppressHydrogens(m, polar, false, isotope));
    EXPECT_EQ(c->GetImplicitHCount(), 3u);
    EXPECT_EQ(d->IsDeleted(), !polar && !isotope) << flags;
    // Once folded, the deuterium is just one more implicit hydrogen: the count holds no isotope.
    EXPECT_EQ(o->GetImplicitHCount(), d->IsDeleted() ? 1u : 0u);
  }
}

// Follows retain-stereo through a centre with one hydrogen, a centre with two, and a stereo double
// bond.
TEST(Hydrogens, StereoHydrogens) {
  // A stereocentre C(F)(Cl)(Br)H: with retain-stereo the hydrogen stays; without, the centre's
  // configuration survives over the remaining neighbours.
  KxDefaultMol m;
  KxAtomBase* c = m.NewAtom(6);
  KxAtomBase* f = m.NewAtom(9);
  KxAtomBase* cl = m.NewAtom(17);
  KxAtomBase* br = m.NewAtom(35);
  KxAtomBase* h = m.NewAtom(1);
  for (KxAtomBase* x : {f, cl, br, h}) m.NewBond(c, x, 1);
  ASSERT_TRUE(c->SetStereo({f, cl, br, h}, KxStereoTetra, KxStereoRight));
  // A single plain hydrogen is distinct by itself (u = 1, the other classes 0), so no isotope
  // label is needed here.
  EXPECT_TRUE(KxHasUniqueIsotopicHydrogens(*c));
  EXPECT_EQ(KxIsSuppressibleHydrogen(*h, nullptr, false, true, false), nullptr);
  EXPECT_EQ(KxIsSuppressibleHydrogen(*h, nullptr, false, false, false), c);
  // False because the only hydrogen stays, so nothing was removed.
  EXPECT_FALSE(KxSuppressHydrogens(m, false, true, false));
  EXPECT_TRUE(KxSuppressHydrogens(m, false, false, false));
  EXPECT_TRUE(h->IsDeleted());
  EXPECT_EQ(c->GetImplicitHCount(), 1u);
  // The hydrogen was last in the four-atom list, so leaving it out keeps the value Right for the
  // other three in the same order.
  EXPECT_EQ(c->GetStereo({f, cl, br}, KxStereoTetra), KxStereoRight);

  // Two hydrogens of different isotopes on a stereocentre both stay; two plain ones go.
  KxDefaultMol d;
  KxAtomBase* cd = d.NewAtom(6);
  KxAtomBase* x1 = d.NewAtom(9);
  KxAtomBase* x2 = d.NewAtom(17);
  KxAtomBase* hh = d.NewAtom(1);
  KxAtomBase* dd = d.NewAtom(1);
  dd->SetIsotope(2);
  for (KxAtomBase* x : {x1, x2, hh, dd}) d.NewBond(cd, x, 1);
  ASSERT_TRUE(cd->SetStereo({x1, x2, hh, dd}, KxStereoTetra, KxStereoLeft));
  unsigned u, p, de, t;
  EXPECT_TRUE(KxCountHydrogensByIsotope(*cd, u, p, de, t));
  EXPECT_EQ(u, 1u);
  EXPECT_EQ(de, 1u);
  EXPECT_FALSE(KxSuppressHydrogens(d, false, true, false));
  // Clearing the label puts both hydrogens in the unspecified class. With u = 2 they no longer
  // tell the centre's arrangements apart, so retain-stereo lets both go and the count becomes 2.
  dd->SetIsotope(0);
  EXPECT_FALSE(KxHasUniqueIsotopicHydrogens(*cd));
  EXPECT_TRUE(KxSuppressHydrogens(d, false, true, false));
  EXPECT_EQ(cd->GetImplicitHCount(), 2u);

  // A stereo double bond end with one hydrogen: the hydrogen matters for cis/trans.
  KxDefaultMol e;
  KxAtomBase* e1 = e.NewAtom(6);
  KxAtomBase* e2 = e.NewAtom(6);
  KxBondBase* db = e.NewBond(e1, e2, 2);
  KxAtomBase* f1 = e.NewAtom(9);
  KxAtomBase* f2 = e.NewAtom(9);
  KxAtomBase* eh = e.NewAtom(1);
  e.NewBond(e1, f1, 1);
  e.NewBond(e1, eh, 1);
  e.NewBond(e2, f2, 1);
  // e2 carries its hydrogen as a count only, in contrast to e1 with a real atom, so the two ends
  // give different answers below.
  e2->SetImplicitHCount(1);
  ASSERT_TRUE(db->SetStereo({f1, f2}, KxStereoCisTrans, KxStereoCis));
  EXPECT_TRUE(KxHasCisTransHydrogenNbr(*e1));
  EXPECT_FALSE(KxHasCisTransHydrogenNbr(*e2));  // its hydrogen is implicit
  // Here the stereo is set on the bond, with one fluorine per end as reference, and it is the
  // cis/trans check on e1 that holds the hydrogen back.
  EXPECT_EQ(KxIsSuppressibleHydrogen(*eh, e1, false, true, false), nullptr);
}

}  // namespace
}  // namespace KxChem
