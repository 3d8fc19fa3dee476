/*
 * Checks KxInChIStructToMol on library structures filled in by hand, so that odd atom, bond and
 * stereo entries can be tried without parsing an InChI. A test adds atoms to a Structure first,
 * then bonds and stereo entries that refer to them by the indices Atom returned. Build converts
 * the result into a fresh molecule and keeps the return value and the warnings beside it.
 * Expectations then pick atoms by position, which matches the order of listing except where
 * isotopic hydrogens are inserted after their parent or plain hydrogens are folded into a count.
 */
#include "chem/notation/inchi/inchi_struct_to_mol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chem/model/group_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/model/model_test_util.h"
#include "chem/notation/inchi/inchi_test_util.h"
#include "system/iter_handle.h"

namespace {

using namespace KxChemTest;
using KxSystem::KxIter;

// A library structure written by hand, atom by atom.
struct Structure {
  KxInChIStruct s;

  int Atom(const char* el, int implicitH = 0) {
    // Zeroing matters: the conversion reads a zero mass as unlabelled, and zero counts as no bonds
    // and no isotopic hydrogens, so a test sets just the fields it is about.
    KxInChIStructAtom a{};
    std::strncpy(a.elname, el, 5);
    a.numIsoH[0] = static_cast<int8_t>(implicitH);
    s.atoms.push_back(a);
    return static_cast<int>(s.atoms.size()) - 1;
  }
  // Listed on the first atom only, as the library may do.
  void Bond(int a, int b, int order = 1) {
    // Atom a must exist already, as the entry goes into its next free slot. Index b is not
    // checked, which lets a test name an atom that is absent.
    KxInChIStructAtom& x = s.atoms[a];
    x.neighbor[x.numBonds] = static_cast<int16_t>(b);
    x.bondType[x.numBonds++] = static_cast<int8_t>(order);
  }
  // Needs four entries in nbrs. For type 1 the middle two are the ends of the double bond, the
  // outer two their substituents, and central is unused, hence the -1 passed by callers. For type
  // 2 the four surround central, which may itself be listed.
  void Stereo(int type, int parity, int central, std::vector<int> nbrs) {
    KxInChIStructStereo t{};
    for (int k = 0; k < 4; ++k) t.neighbor[k] = static_cast<int16_t>(nbrs[k]);
    t.centralAtom = static_cast<int16_t>(central);
    t.type = static_cast<int8_t>(type);
    t.parity = static_cast<int8_t>(parity);
    s.stereo.push_back(t);
  }
};

// Owns the molecule, so atom pointers taken from it hold only while the Built is alive.
struct Built {
  bool ok;
  std::string messages;
  std::unique_ptr<KxDefaultMol> mol = std::make_unique<KxDefaultMol>();
};

Built Build(const Structure& st, KxInChIStereoLayers layers = {}) {
  Built b;
  b.ok = Captured(b.messages, [&] { return KxInChIStructToMol(*b.mol, st.s, layers); });
  return b;
}

TEST(InChIStructToMol, IsotopesShiftFromTheNominalMassAndIsotopicHydrogensBecomeAtoms) {
  Structure st;
  const int c = st.Atom("C", 2);
  // Masses from 9900 to 10100 are shifts around 10000: 10001 gives carbon 12 + 1 = 13. The D below
  // has shift 0 from a nominal mass of 2, and nitrogen's 13 lies outside the range and is taken as
  // the mass itself.
  st.s.atoms[c].isotopicMass = 10001;
  // Becomes an atom of its own directly after the carbon, which moves D to index 2 and N to index
  // 3. The carbon's implicit count stays at 2, since that comes from numIsoH[0] alone.
  st.s.atoms[c].numIsoH[2] = 1;
  const int d = st.Atom("D");
  st.s.atoms[d].isotopicMass = 10000;
  const int n = st.Atom("N", 2);
  st.s.atoms[n].isotopicMass = 13;
  st.s.atoms[n].charge = 1;
  st.Bond(c, n);
  Built b = Build(st);
  ASSERT_TRUE(b.ok) << b.messages;
  std::vector<KxAtomBase*> atoms = Atoms(*b.mol);
  ASSERT_EQ(atoms.size(), 4u);  // C, its deuterium, D, N
  EXPECT_EQ(atoms[0]->GetIsotope(), 13u);
  EXPECT_EQ(atoms[0]->GetImplicitHCount(), 2u);
  EXPECT_EQ(atoms[1]->GetAtomicNum(), 1u);
  EXPECT_EQ(atoms[1]->GetIsotope(), 2u);
  ASSERT_NE(b.mol->GetBond(atoms[0], atoms[1]), nullptr);
  EXPECT_EQ(b.mol->GetBond(atoms[0], atoms[1])->GetOrder(), 1u);
  EXPECT_EQ(atoms[2]->GetAtomicNum(), 1u);
  EXPECT_EQ(atoms[2]->GetIsotope(), 2u);
  EXPECT_EQ(atoms[3]->GetIsotope(), 13u);
  EXPECT_EQ(atoms[3]->GetFormalCharge(), 1);
  EXPECT_NE(b.mol->GetBond(atoms[0], atoms[3]), nullptr);
}

TEST(InChIStructToMol, BondsAreMadeOnceInPairOrderWithTheFirstOrder) {
  Structure st;
  for (int i = 0; i < 3; ++i) st.Atom("C");
  st.Bond(2, 0, 1);  // listed again by atom 2, which comes later
  st.Bond(0, 2, 2);
  st.Bond(1, 0, 1);
  Built b = Build(st);
  ASSERT_TRUE(b.ok);
  std::string bonds;
  for (KxIter<KxBondBase> it(b.mol->GetBonds()); it; ++it)
    bonds += std::to_string(it->GetBgnIdx()) + "-" + std::to_string(it->GetEndIdx()) + "/" +
             std::to_string(it->GetOrder()) + " ";
  // Walking the atoms in order collects (0,2) with order 2, (0,1) with order 1, then (0,2) with
  // order 1. The sort is stable, so atom 0's entry stays ahead of its duplicate and order 2 wins,
  // although the test called Bond for atom 2 first.
  EXPECT_EQ(bonds, "0-1/1 0-2/2 ");
}

// Centre 0 with neighbours 1 to 4 (4 a hydrogen), listed in a given order: the parity holds
// for that list, and the MDL parity for the neighbours by index, hydrogens last.
TEST(InChIStructToMol, TetrahedralParityFollowsThePermutationOfTheList) {
  // The MDL parity is 1 when "library parity is even" and "inversions are even" agree, else 2.
  // List 2,1,3,4 has one inversion, so even parity gives 2; list 4,1,2,3 has three, so odd parity
  // gives 1.
  const struct {
    std::vector<int> list;
    int parity;
    unsigned mdl;
  } cases[] = {
      {{1, 2, 3, 4}, 2, 1}, {{1, 2, 3, 4}, 1, 2}, {{2, 1, 3, 4}, 2, 2},
      {{2, 3, 1, 4}, 2, 1},  // a 3-cycle: every position differs, yet the same hand
      {{4, 1, 2, 3}, 1, 1},
  };
  for (const auto& c : cases) {
    Structure st;
    st.Atom("C");
    for (const char* el : {"F", "Cl", "Br"}) st.Bond(0, st.Atom(el));
    st.Bond(0, st.Atom("I"));  // heavy, so that all four stay atoms
    st.Stereo(2, c.parity, 0, c.list);
    Built b = Build(st);
    ASSERT_TRUE(b.ok);
    std::vector<KxAtomBase*> atoms = Atoms(*b.mol);
    EXPECT_EQ(KxGetAtomMDLParity(*atoms[0]), c.mdl) << c.list[0] << c.list[1] << c.list[2] << c.list[3];
    EXPECT_EQ(atoms[0]->GetStereo({atoms[1], atoms[2], atoms[3], atoms[4]}, KxStereoTetra),
              c.mdl == 1 ? KxStereoRight : KxStereoLeft);
  }
}

TEST(InChIStructToMol, TheCentreStandsForItsMissingNeighbour) {
  // A sulfoxide as the library lists it: centre first, then its three neighbours.
  for (int parity : {1, 2}) {
    Structure st;
    const int s = st.Atom("S");
    const int c1 = st.Atom("C", 3), c2 = st.Atom("C", 3), o = st.Atom("O");
    st.Bond(s, c1);
    st.Bond(s, c2);
    st.Bond(s, o, 2);
    // Sulfur has three neighbours, so an empty fourth place is added at the end and the listed
    // centre is matched to it. The positions are 3,0,1,2, three inversions, which turns odd parity
    // into MDL 1 and even into 2.
    st.Stereo(2, parity, s, {s, c1, c2, o});
    Built b = Build(st);
    std::vector<KxAtomBase*> atoms = Atoms(*b.mol);
    // (S, C1, C2, O) is an odd permutation of (C1, C2, O, lone pair).
    EXPECT_EQ(KxGetAtomMDLParity(*atoms[0]), parity == 1 ? 1u : 2u);
  }
}

TEST(InChIStructToMol, SuppressedHydrogensOfACentreCountAsItsMissingNeighbour) {
  Structure st;
  const int c = st.Atom("C");
  const int f = st.Atom("F"), cl = st.Atom("Cl"), br = st.Atom("Br"), h = st.Atom("H");
  for (int n : {f, cl, br, h}) st.Bond(c, n);
  // The entry is recorded while the hydrogen is still an atom and evaluated after it has been
  // folded away. The deleted atom then matches the empty last place, giving positions 0,1,2,3 and,
  // with even parity, MDL 1.
  st.Stereo(2, 2, c, {f, cl, br, h});
  Built b = Build(st);
  std::vector<KxAtomBase*> atoms = Atoms(*b.mol);
  ASSERT_EQ(atoms.size(), 4u);
  EXPECT_EQ(atoms[0]->GetImplicitHCount(), 1u);
  EXPECT_EQ(atoms[0]->GetStereo({atoms[1], atoms[2], atoms[3]}, KxStereoTetra), KxStereoRight);
}

// Ethylidene ends: A (atom 0) with neighbours P (heavy, first), Q and partner B (atom 1) with Y.
// The library's parity holds for its pair (neighbor[0], neighbor[3]): odd cis, even trans.
TEST(InChIStructToMol, CisTransHoldsForTheLibrarysPairAndIsStoredForTheFirstNeighbours) {
  // P has the lower index, so it is A's first neighbour and the stored reference. An entry naming
  // Q flips the sense once: even means Q and Y are trans, hence P and Y are cis.
  const struct {
    const char* q;  // the second neighbour of A
    bool listP;     // the entry names P, else Q
    int parity;
    unsigned forPY;
  } cases[] = {
      {"H", true, 2, KxStereoTrans}, {"H", true, 1, KxStereoCis}, {"H", false, 2, KxStereoCis},
      {"Cl", false, 2, KxStereoCis},  // two heavy groups on one end
      {"Cl", true, 1, KxStereoCis},
  };
  for (const auto& c : cases) {
    Structure st;
    const int a = st.Atom("C"), b = st.Atom("C", 1), p = st.Atom("F"), q = st.Atom(c.q), y = st.Atom("Br");
    st.Bond(a, b, 2);
    st.Bond(a, p);
    st.Bond(a, q);
    st.Bond(b, y);
    st.Stereo(1, c.parity, -1, {c.listP ? p : q, a, b, y});
    Built b2 = Build(st);
    ASSERT_TRUE(b2.ok);
    std::vector<KxAtomBase*> atoms = Atoms(*b2.mol);
    KxBondBase* dbl = b2.mol->GetBond(atoms[0], atoms[1]);
    // Y is atom 4, but moves down to 3 when Q is a hydrogen and has been folded away.
    EXPECT_EQ(dbl->GetStereo({atoms[2], atoms[4 - (std::string(c.q) == "H")]}, KxStereoCisTrans), c.forPY)
        << c.q << c.listP << c.parity;
  }
}

TEST(InChIStructToMol, UnknownAndUndefinedParitiesLeaveTheBondAlone) {
  // Both values are skipped before the bond is looked up and do not count as unsupported, so the
  // conversion still succeeds.
  for (int parity : {3, 4}) {
    Structure st;
    const int a = st.Atom("C", 1), b = st.Atom("C", 1), x = st.Atom("F"), y = st.Atom("F");
    st.Bond(a, b, 2);
    st.Bond(a, x);
    st.Bond(b, y);
    st.Stereo(1, parity, -1, {x, a, b, y});
    Built built = Build(st);
    EXPECT_TRUE(built.ok);
    for (KxIter<KxBondBase> it(built.mol->GetBonds()); it; ++it)
      EXPECT_FALSE(it->HasStereoSpecified(KxStereoCisTrans));
  }
}

TEST(InChIStructToMol, AlleneAndCumuleneStereoIsLeftOutWithAWarning) {
  // Penta-2,3-diene; the cumulene form names the two ends, which are not bonded.
  for (int type : {3, 1}) {
    // Parity 4 marks an undefined centre: nothing is lost by dropping it, so there is no warning
    // and the result stays true.
    for (int parity : {1, 4}) {
      Structure st;
      const int c1 = st.Atom("C", 3), c2 = st.Atom("C", 1), c3 = st.Atom("C"), c4 = st.Atom("C", 1),
                c5 = st.Atom("C", 3);
      st.Bond(c1, c2);
      st.Bond(c2, c3, 2);
      st.Bond(c3, c4, 2);
      st.Bond(c4, c5);
      st.Stereo(type, parity, type == 3 ? c3 : -1, {c1, c2, c4, c5});
      Built b = Build(st);
      const bool ignored = parity != 4;
      EXPECT_EQ(b.ok, !ignored) << type << " " << parity;
      EXPECT_EQ(b.messages.find("Ignoring unsupported allene and cumulene stereochemistry") != std::string::npos,
                ignored);
      // The warning concerns the stereo alone; atoms and bonds are built all the same.
      EXPECT_EQ(b.mol->NumAtoms(), 5u);
    }
  }
}

TEST(InChIStructToMol, RelativeAndRacemicLayersGroupTheCentres) {
  const auto twoCentres = [] {
    Structure st;
    // F-CH(Cl)-CH(Cl)-F with both centres' hydrogens listed.
    const int a = st.Atom("C", 1), b = st.Atom("C", 1);
    const int f1 = st.Atom("F"), cl1 = st.Atom("Cl"), f2 = st.Atom("F"), cl2 = st.Atom("Cl");
    st.Bond(a, b);
    st.Bond(a, f1);
    st.Bond(a, cl1);
    st.Bond(b, f2);
    st.Bond(b, cl2);
    // Each centre heads its own list in place of the hydrogen that exists only in its implicit
    // count.
    st.Stereo(2, 1, a, {a, b, f1, cl1});
    st.Stereo(2, 2, b, {b, a, f2, cl2});
    return st;
  };
  // With both layers set no group is made, yet the conversion still returns true: the ambiguity
  // brings just a warning.
  const struct {
    bool relative, racemic;
    int groupType;  // 0 none
    bool ambiguous;
  } cases[] = {{true, false, 2, false}, {false, true, 3, false}, {false, false, 0, false}, {true, true, 0, true}};
  for (const auto& c : cases) {
    KxInChIStereoLayers layers;
    layers.relative = c.relative;
    layers.racemic = c.racemic;
    Built b = Build(twoCentres(), layers);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(b.mol->NumGroups(), c.groupType ? 1u : 0u);
    for (KxIter<KxGroupBase> g(b.mol->GetGroups()); g; ++g) {
      EXPECT_EQ(g->GetGroupType(), c.groupType);
      EXPECT_EQ(g->NumAtoms(), 2u);
    }
    EXPECT_EQ(b.messages.find("Ambiguous rel/rac stereochemistry detected") != std::string::npos, c.ambiguous);
  }
}

TEST(InChIStructToMol, AStructureThatDoesNotHangTogetherAddsNothing) {
  // Each case breaks one rule: a neighbour index past the two atoms, a bond count above 20, a
  // negative hydrogen count, a centre out of range, and a double bond end out of range.
  const auto broken = [](int which) {
    Structure st;
    st.Atom("C");
    st.Atom("C");
    st.Bond(0, 1);
    switch (which) {
      case 0: st.s.atoms[0].neighbor[0] = 7; break;
      case 1: st.s.atoms[0].numBonds = 25; break;
      case 2: st.s.atoms[1].numIsoH[2] = -3; break;
      case 3: st.Stereo(2, 1, 9, {0, 1, 0, 1}); break;
      default: st.Stereo(1, 1, -1, {0, 1, 5, 1}); break;
    }
    return st;
  };
  for (int which = 0; which < 5; ++which) {
    Built b = Build(broken(which));
    EXPECT_FALSE(b.ok);
    // The whole structure is checked before the first atom is created, so even a fault in the last
    // stereo entry leaves the molecule empty.
    EXPECT_EQ(b.mol->NumAtoms(), 0u);
    EXPECT_NE(b.messages.find("inconsistent structure"), std::string::npos);
  }
}

}  // namespace
