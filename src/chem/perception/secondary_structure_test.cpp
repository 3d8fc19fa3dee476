#include "chem/perception/secondary_structure.h"

#include <cmath>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/implicit_hydrogens.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

#include <gtest/gtest.h>

namespace KxChem {
namespace {

struct V3 {
  double x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Unit(V3 a) { return (1.0 / std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z)) * a; }

// The atom d bonded to c at the given length, angle b-c-d and torsion a-b-c-d (degrees).
V3 Place(V3 a, V3 b, V3 c, double len, double angle, double torsion) {
  const double th = angle / 57.29577951308232, ph = torsion / 57.29577951308232;
  const V3 bc = Unit(c - b);
  const V3 n = Unit(Cross(b - a, bc));
  const V3 m = Cross(n, bc);
  return c + (-len * std::cos(th)) * bc + (len * std::sin(th) * std::cos(ph)) * m +
         (len * std::sin(th) * std::sin(ph)) * n;
}

struct Backbone {
  V3 n, ca, c, o;
};

// Ideal backbone from phi and psi angles (omega 180).
std::vector<Backbone> Chain(const std::vector<std::pair<double, double>>& phipsi) {
  std::vector<Backbone> out;
  V3 n{0, 0, 0}, ca{1.458, 0, 0};
  V3 c = ca + 1.525 * V3{-std::cos(111 / 57.29577951308232), std::sin(111 / 57.29577951308232), 0};
  for (size_t i = 0; i < phipsi.size(); ++i) {
    if (i > 0) {
      const Backbone& p = out.back();
      n = Place(p.n, p.ca, p.c, 1.329, 116, phipsi[i - 1].second);
      ca = Place(p.ca, p.c, n, 1.458, 122, 180);
      c = Place(p.c, n, ca, 1.525, 111, phipsi[i].first);
    }
    out.push_back({n, ca, c, Place(n, ca, c, 1.231, 121, phipsi[i].second + 180)});
  }
  return out;
}

struct Protein {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> cas;
  int number = 0;
  KxAtomBase* lastC = nullptr;
};

KxAtomBase* AddAtom(Protein& p, unsigned num, const char* name, V3 xyz) {
  KxAtomBase* a = p.mol.NewAtom(num);
  const double v[3] = {xyz.x, xyz.y, xyz.z};
  p.mol.SetAtomCoords(a, v);
  a->SetName(name);
  KxResidue res;
  res.SetName("GLY");
  res.SetResidueNumber(p.number);
  res.SetChainID("A");
  KxAtomSetResidue(*a, res);
  return a;
}

// Appends residues; bonded is whether the first residue joins the previous one.
void AddResidues(Protein& p, const std::vector<Backbone>& chain, bool bonded) {
  for (size_t i = 0; i < chain.size(); ++i) {
    ++p.number;
    KxAtomBase* n = AddAtom(p, 7, " N  ", chain[i].n);
    KxAtomBase* ca = AddAtom(p, 6, " CA ", chain[i].ca);
    KxAtomBase* c = AddAtom(p, 6, " C  ", chain[i].c);
    KxAtomBase* o = AddAtom(p, 8, " O  ", chain[i].o);
    p.mol.NewBond(n, ca, 1);
    p.mol.NewBond(ca, c, 1);
    p.mol.NewBond(c, o, 2);
    if (p.lastC && (bonded || i > 0)) p.mol.NewBond(p.lastC, n, 1);
    p.lastC = c;
    p.cas.push_back(ca);
  }
  p.mol.SetDimension(3);
}

uint32_t Word(const KxAtomBase* atom) { return KxAtomGetResidue(*atom).GetSecondaryStructure(); }

TEST(SecondaryStructure, PackedWord) {
  EXPECT_EQ(KxPackSecondaryStructure(96, 3, 2), 0x02000360u);
  EXPECT_EQ(KxPackSecondaryStructure(0x1FF, 0x12345, 0x1FF), 0xFF2345FFu);
}

TEST(SecondaryStructure, AlphaHelix) {
  for (double sign : {1.0, -1.0}) {
    Protein p;
    AddResidues(p, Chain(std::vector<std::pair<double, double>>(12, {sign * -57, sign * -47})), true);
    KxAssignImplicitHydrogens(p.mol);
    const unsigned atoms = p.mol.NumAtoms();
    ASSERT_TRUE(KxPerceiveSecondaryStructure(p.mol, true));
    EXPECT_EQ(p.mol.NumAtoms(), atoms);  // hydrogens went onto the working copy only
    EXPECT_TRUE(p.mol.IsPerceived(KxPerceivedSecondaryStructure));
    // 4-turns at residues 0 to 7 make one alpha helix of residues 1 to 10.
    const uint32_t helix = KxPackSecondaryStructure(sign > 0 ? 10 : 138, 1, 0);
    for (size_t i = 0; i < p.cas.size(); ++i) {
      const uint32_t expected = i >= 1 && i <= 10 ? helix : 0;
      EXPECT_EQ(Word(p.cas[i]), expected) << i << " sign " << sign;
      // Every atom of the residue carries the word.
      for (KxSystem::KxIter<KxAtomBase> n(p.cas[i]->GetAtoms()); n; ++n)
        if (KxAtomsInSameResidue(*p.cas[i], **n)) { EXPECT_EQ(Word(*n), expected); }
    }
    EXPECT_FALSE(p.mol.HasData(KxSystem::KxGetTag("__TEMPORARY_PTR_TAG__")));
    for (KxAtomBase* ca : p.cas) EXPECT_FALSE(ca->HasData(KxSystem::KxGetTag("__TEMPORARY_PTR_TAG__")));
  }
}

TEST(SecondaryStructure, AntiparallelHairpin) {
  // Two fully extended strands side by side and antiparallel, joined by two loop residues kept
  // far away: backbone hydrogen bonds 2<->10, 0<-12 and 8<-4.
  std::vector<Backbone> a = Chain(std::vector<std::pair<double, double>>(6, {180, 180}));
  const V3 axis = a[5].ca - a[0].ca;
  const double th = -std::atan2(axis.y, axis.x);
  auto turn = [&](V3 v) { return V3{std::cos(th) * v.x - std::sin(th) * v.y, std::sin(th) * v.x + std::cos(th) * v.y, v.z}; };
  std::vector<Backbone> b;
  for (Backbone& r : a) {
    r = {turn(r.n), turn(r.ca), turn(r.c), turn(r.o)};
    auto flip = [](V3 v) { return V3{-v.x + 17.5, -v.y + 4.4, v.z}; };
    b.push_back({flip(r.n), flip(r.ca), flip(r.c), flip(r.o)});
  }
  std::vector<Backbone> loop = Chain(std::vector<std::pair<double, double>>(2, {-60, 140}));
  for (Backbone& r : loop) {
    r.n.z += 40;
    r.ca.z += 40;
    r.c.z += 40;
    r.o.z += 40;
  }
  Protein p;
  AddResidues(p, a, true);
  AddResidues(p, loop, false);
  AddResidues(p, b, false);
  KxAssignImplicitHydrogens(p.mol);
  ASSERT_TRUE(KxPerceiveSecondaryStructure(p.mol, false));
  // The pair 2<->10 marks 2 and 10 antiparallel; with 0<-12 and 8<-4 the ladder marks 1, 3,
  // 9 and 11 too. The first strand is strand 1 of sheet 1, its partner runs the other way as
  // strand 2; the loop residues stay unassigned.
  for (size_t i = 0; i < p.cas.size(); ++i) {
    uint32_t expected = 0;
    if (i >= 1 && i <= 3) expected = KxPackSecondaryStructure(32, 1, 1);
    if (i >= 9 && i <= 11) expected = KxPackSecondaryStructure(96, 1, 2);
    EXPECT_EQ(Word(p.cas[i]), expected) << i;
  }
  // Cached: a second call without force returns at once and keeps the words.
  KxResidue r = KxAtomGetResidue(*p.cas[1]);
  r.SetSecondaryStructure(0);
  KxAtomSetResidue(*p.cas[1], r);
  EXPECT_TRUE(KxPerceiveSecondaryStructure(p.mol, false));
  EXPECT_EQ(Word(p.cas[1]), 0u);
}

TEST(SecondaryStructure, NothingFoundChangesNothing) {
  // An extended single strand has no hydrogen bonds; earlier words (from a file) stay.
  Protein p;
  AddResidues(p, Chain(std::vector<std::pair<double, double>>(6, {180, 180})), true);
  KxAssignImplicitHydrogens(p.mol);
  KxResidue r = KxAtomGetResidue(*p.cas[2]);
  r.SetSecondaryStructure(KxPackSecondaryStructure(10, 4, 0));
  KxAtomSetResidue(*p.cas[2], r);
  EXPECT_FALSE(KxPerceiveSecondaryStructure(p.mol, true));
  EXPECT_EQ(Word(p.cas[2]), KxPackSecondaryStructure(10, 4, 0));
  EXPECT_FALSE(p.mol.IsPerceived(KxPerceivedSecondaryStructure));

  KxDefaultMol empty;
  EXPECT_FALSE(KxPerceiveSecondaryStructure(empty, true));
}

TEST(SecondaryStructure, MistypedTemporaryDataSkipsTheResidue) {
  Protein p;
  AddResidues(p, Chain(std::vector<std::pair<double, double>>(12, {-57, -47})), true);
  KxAssignImplicitHydrogens(p.mol);
  p.cas[5]->SetData<int>(KxSystem::KxGetTag("__TEMPORARY_PTR_TAG__"), 7);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(KxPerceiveSecondaryStructure(p.mol, true));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("data type mismatch found when using generic data"),
            std::string::npos);
  EXPECT_EQ(Word(p.cas[5]), 0u);
  EXPECT_EQ(Word(p.cas[4]), KxPackSecondaryStructure(10, 1, 0));
  EXPECT_FALSE(p.cas[5]->HasData(KxSystem::KxGetTag("__TEMPORARY_PTR_TAG__")));
}

}  // namespace
}  // namespace KxChem
