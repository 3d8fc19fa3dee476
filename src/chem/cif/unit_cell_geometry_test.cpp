/*
 * Tests the geometry behind reading a crystal entry, from cell checks and the
 * fractional-to-Cartesian matrix to rejoining molecules cut by the cell's faces. The small helpers
 * build cells from angles in degrees, sites from fractions and molecules from sites, and most
 * later tests use the cubic 10 A cell, where a fraction times ten is a distance. The tests follow
 * the order of the work: matrix, minimum image and site matching, bonds, lattice translations, and
 * finally the assembly that relies on them. Tables of cases name the expected outcome next to the
 * input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chem/cif/cif_atom_site.h"
#include "chem/cif/cif_bond_matrix.h"
#include "chem/cif/cif_fragments.h"
#include "chem/cif/lattice_translations.h"
#include "chem/cif/unit_cell_info.h"
#include "chem/model/chem_predicates.h"
#include "chem/model/default_mol.h"
#include "chem/perception/components.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace unit_cell_geometry_test {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// One degree in radians; the cells below are written in degrees and converted with it.
constexpr double kDeg = 0.017453292519943295;

// The single identity operator is needed because a record without operators is not valid, however
// sound its cell.
KxUnitCellInfo Cell(double a, double b, double c, double alpha, double beta, double gamma) {
  return KxUnitCellInfo("cell", "?", "?", "?", 0, {a, b, c, alpha * kDeg, beta * kDeg, gamma * kDeg}, {"x,y,z"}, {});
}

// Gives the nine matrix values row by row, with the cell axes as columns. EXPECT is used because a
// function returning a value cannot hold a fatal assertion.
std::vector<double> Matrix(const KxUnitCellInfo& cell) {
  std::vector<double> m;
  EXPECT_TRUE(cell.GetFracToCartMatrix(m));
  return m;
}

// The occupancy is left at its default, which ToString treats as not given.
KxCifFileAtomSite Site(const char* label, int atomicNum, double x, double y, double z) {
  KxCifFileAtomSite s;
  s.label = label;
  s.atomicNum = atomicNum;
  s.frac = {x, y, z};
  return s;
}

TEST(UnitCell, ChecksAndMatrices) {
  // The check and the matrix have separate expectations, since a cell can pass the first and still
  // be refused by the second. In the last row alpha + beta = 120 is less than gamma = 150, so no
  // such cell exists: 1 - 0.25 - 0.25 - 0.75 - 0.433 is negative.
  const struct {
    std::vector<double> cell;
    bool check, matrix;
    const char* warning;
  } cases[] = {
      {{10, 10, 10, 90 * kDeg, 90 * kDeg, 90 * kDeg}, true, true, ""},
      {{10, 10, 10, 90, 90, 90}, false, false, "Warning: unit cell angles must be in radians!\n"},
      {{10, 10, 10, 90 * kDeg, 90 * kDeg}, false, false, ""},
      {{0, 10, 10, 90 * kDeg, 90 * kDeg, 90 * kDeg}, false, false, ""},
      {{HUGE_VAL, 10, 10, 90 * kDeg, 90 * kDeg, 90 * kDeg}, false, false, ""},
      // gamma of 180 degrees leaves a cosine term just below 0; 179.9 passes the check, but
      // its sine is below 0.01.
      {{10, 10, 10, 90 * kDeg, 90 * kDeg, 180 * kDeg}, false, false, ""},
      {{10, 10, 10, 90 * kDeg, 90 * kDeg, 179.9 * kDeg}, true, false, ""},
      {{10, 10, 10, 60 * kDeg, 60 * kDeg, 150 * kDeg}, false, false, ""},
  };
  for (const auto& c : cases) {
    CaptureStderr();
    EXPECT_EQ(KxCheckUnitCellParameters(c.cell), c.check) << c.cell[0] << " " << c.cell.size();
    KxUnitCellInfo info("x", "?", "?", "?", 0, c.cell, {"x,y,z"}, {});
    EXPECT_EQ(info.valid, c.check);
    std::vector<double> m;
    EXPECT_EQ(info.GetFracToCartMatrix(m), c.matrix);
    std::string err = GetCapturedStderr();
    // Compares the start of the text alone, as the matrix call may add its own message. A row with
    // an empty warning therefore accepts any output.
    EXPECT_EQ(err.substr(0, std::string(c.warning).size()), c.warning);
  }
  // Without an operator a sound cell gives no valid record.
  EXPECT_FALSE(KxUnitCellInfo("x", "?", "?", "?", 0, {10, 10, 10, 1, 1, 1}, {}, {}).valid);

  // A cubic cell of 10: ten times the identity, apart from the cosine of 90 degrees.
  const std::vector<double> m = Matrix(Cell(10, 10, 10, 90, 90, 90));
  ASSERT_EQ(m.size(), 9u);
  for (int i : {0, 4, 8}) EXPECT_NEAR(m[i], 10, 1e-12);
  // These places hold cosine terms, and the cosine of 90 degrees in floating point is tiny but not
  // zero, hence the tolerance.
  for (int i : {1, 2, 5}) EXPECT_NEAR(m[i], 0, 1e-12);
  // Below the diagonal the matrix is exactly zero: the first axis lies along x and the second in
  // the xy plane. The lattice translations depend on this shape.
  for (int i : {3, 6, 7}) EXPECT_EQ(m[i], 0);

  // Triclinic: the inverse undoes the matrix.
  const KxUnitCellInfo tri = Cell(8.7038, 12.204, 4.9747, 93.021, 90.616, 90.319);
  const std::vector<double> mt = Matrix(tri);
  const KxVec3 f = {0.44032, 0.57459, 0.24164};
  const KxVec3 xyz = KxFracToCart(mt, f);
  std::vector<double> back;
  // The input is a flat list of x, y, z triples. The second triple, the origin, shows that more
  // than one point is converted.
  ASSERT_TRUE(tri.CartesianToFractional({xyz[0], xyz[1], xyz[2], 0, 0, 0}, back));
  ASSERT_EQ(back.size(), 6u);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], f[k], 1e-12);
  // An empty list and one whose length is not a multiple of three are both refused.
  EXPECT_FALSE(tri.CartesianToFractional({}, back));
  EXPECT_FALSE(tri.CartesianToFractional({1, 2}, back));
}

TEST(UnitCell, MinimumImageAndSiteMatching) {
  const struct {
    // Differences are brought into the range from -0.5 up to but not including 0.5, so 0.5 becomes
    // -0.5, and -0.75 becomes 0.25 by adding 1. The values are exact in binary, which allows
    // comparison without a tolerance.
    double delta, reduced;
  } deltas[] = {{0.5, -0.5}, {-1.5, -0.5}, {-0.5, -0.5}, {1.25, 0.25}, {-0.75, 0.25}, {3.0, 0.0}};
  for (const auto& d : deltas)
    EXPECT_EQ(KxMinimumImageFracDelta({d.delta, 0, 0}, {0, 0, 0})[0], d.reduced) << d.delta;

  const std::vector<double> m = Matrix(Cell(10, 10, 10, 90, 90, 90));
  // Through the cell face the sites are 0.1 apart, 1 A; the direct distance below keeps the
  // difference of 0.9, 9 A.
  EXPECT_NEAR(KxCifSiteDistance({0.95, 0, 0}, {0.05, 0, 0}, m), 1.0, 1e-12);
  EXPECT_NEAR(KxCifSiteDirectDistance({0.95, 0, 0}, {0.05, 0, 0}, m), 9.0, 1e-12);

  const std::vector<KxCifFileAtomSite> listed = {Site("O1", 8, 0.5, 0.5, 0.5), Site("C1", 6, 0.1, 0.1, 0.1),
                                                 Site("C2", 6, 0.105, 0.1, 0.1)};
  // The result is an index into the listed sites, and 3, their number, means not found. A near
  // collision still reports its site in the matches, while a site of another element within reach
  // sets the mismatch flag and reports none.
  const struct {
    KxCifFileAtomSite site;
    size_t result;
    bool nearCollision, mismatch;
    std::vector<size_t> matches;
  } cases[] = {
      {Site("C9", 6, 0.1, 0.1, 0.1), 1, false, false, {1, 2}},    // 0 and 0.05 A: both match
      {Site("C9", 6, 1.1, 0.1, -0.9), 1, false, false, {1, 2}},   // one lattice vector away
      {Site("C9", 6, 0.12, 0.1, 0.1), 3, true, false, {1}},       // 0.2 A: near collision
      {Site("O9", 8, 0.1, 0.1, 0.095), 3, false, true, {}},       // 0.05 A, another element
      {Site("C9", 6, 0.3, 0.3, 0.3), 3, false, false, {}},        // nothing within 0.3 A
      {Site("O9", 8, 0.5, 0.5, 0.505), 0, false, false, {0}},     // 0.05 A from the oxygen
  };
  for (const auto& c : cases) {
    // The outputs start with wrong values, so a function that forgot to reset them would fail.
    bool nearCollision = true, mismatch = true;
    std::vector<size_t> matches = {99};
    EXPECT_EQ(FindCifFileAtomSiteInVecOfCifFileAtomSites(c.site, listed, m, nearCollision, mismatch, matches),
              c.result)
        << c.site.ToString();
    EXPECT_EQ(nearCollision, c.nearCollision) << c.site.ToString();
    EXPECT_EQ(mismatch, c.mismatch) << c.site.ToString();
    EXPECT_EQ(matches, c.matches) << c.site.ToString();
  }

  KxCifFileAtomSite s = Site("C1", 6, 0.5, 0.25, -1.5);
  EXPECT_EQ(s.ToString(), "C1 element: C; frac coords: (0.5, 0.25, -1.5)");
  s.occupancy = 0.874;
  // Atomic number 0 leaves the element text empty, and the occupancy is appended once it has been
  // given.
  s.atomicNum = 0;
  EXPECT_EQ(s.ToString(), "C1 element: ; frac coords: (0.5, 0.25, -1.5) occupancy: 0.874");
}

TEST(UnitCell, BondMatrixAndHydrogenRule) {
  // A cell of 4 A keeps fractions of a distance exact: C-C at exactly 0.68 + 0.68 + 0.45 is not
  // bonded, just below it is.
  const std::vector<double> m4 = Matrix(Cell(4, 4, 4, 90, 90, 90));
  // Two carbon radii of 0.68 plus the tolerance of 0.45 make 1.81 A. The comparison is strict, so
  // a pair at exactly this distance is not bonded.
  const double limit = 0.68 + 0.68 + 0.45;
  for (bool periodic : {true, false}) {
    // nextafter gives the largest double below the limit, the closest distance that must still
    // bond.
    for (double d : {limit, std::nextafter(limit, 0.0)}) {
      // Dividing by 4 and multiplying by the 4 A edge change just the exponent, so the distance
      // comes back bit for bit.
      const std::vector<KxCifFileAtomSite> pair = {Site("C1", 6, 0, 0, 0), Site("C2", 6, d / 4, 0, 0)};
      EXPECT_EQ(KxCifSiteBondMatrix(pair, true, periodic, m4).Bonded(0, 1), d < limit) << d;
    }
  }

  // Distances in a cubic cell of 10 A are a tenth of the fractional ones.
  const std::vector<double> m = Matrix(Cell(10, 10, 10, 90, 90, 90));
  // The partners are listed per site, by index. In these cases a hydrogen with one bond keeps it,
  // while one with none or several is given its nearest non-hydrogen candidate; without a
  // candidate it ends up unbonded. For the hydrogen at 0.51 the oxygens are 1.1 A and 1.2 A away,
  // so index 0 wins.
  const struct {
    const char* what;
    std::vector<KxCifFileAtomSite> sites;
    bool periodic;
    std::vector<std::vector<size_t>> partners;  // after the rule
  } cases[] = {
      {"H 1.7 A from C: bonded by the rule", {Site("C1", 6, 0.5, 0.5, 0.5), Site("H1", 1, 0.67, 0.5, 0.5)}, true,
       {{1}, {0}}},
      {"H 1.9 A from C: unbonded", {Site("C1", 6, 0.5, 0.5, 0.5), Site("H1", 1, 0.69, 0.5, 0.5)}, true, {{}, {}}},
      {"H near two O: the nearer one",
       {Site("O1", 8, 0.4, 0.5, 0.5), Site("H1", 1, 0.51, 0.5, 0.5), Site("O2", 8, 0.63, 0.5, 0.5)},
       true,
       {{1}, {0}, {}}},
      {"H halfway between two O: the lower index",
       {Site("O1", 8, 0.39, 0.5, 0.5), Site("H1", 1, 0.5, 0.5, 0.5), Site("O2", 8, 0.61, 0.5, 0.5)},
       true,
       {{1}, {0}, {}}},
      {"water: one bond per H",
       {Site("O1", 8, 0.5, 0.5, 0.5), Site("H1", 1, 0.596, 0.5, 0.5), Site("H2", 1, 0.476, 0.593, 0.5)},
       true,
       {{1, 2}, {0}, {0}}},
      {"H over the cell face: only by minimum image",
       {Site("C1", 6, 0.02, 0.5, 0.5), Site("H1", 1, 0.93, 0.5, 0.5)},
       true,
       {{1}, {0}}},
      {"H over the cell face, direct: too far", {Site("C1", 6, 0.02, 0.5, 0.5), Site("H1", 1, 0.93, 0.5, 0.5)}, false,
       {{}, {}}},
      {"H2 alone: no candidate, the H-H bond stays (count 1)", {Site("H1", 1, 0.5, 0.5, 0.5), Site("H2", 1, 0.575, 0.5, 0.5)},
       true,
       {{1}, {0}}},
      {"three H: the middle one has no non-hydrogen candidate",
       {Site("H1", 1, 0.5, 0.5, 0.5), Site("H2", 1, 0.575, 0.5, 0.5), Site("H3", 1, 0.65, 0.5, 0.5)},
       true,
       {{}, {}, {}}},
  };
  for (const auto& c : cases) {
    // The second argument switches the hydrogen rule on, the third chooses minimum-image or direct
    // distances.
    const KxCifBondMatrix bonds = KxCifSiteBondMatrix(c.sites, true, c.periodic, m);
    EXPECT_EQ(bonds.partners, c.partners) << c.what;
  }
  // Counts are those before the rule.
  const KxCifBondMatrix over = KxCifSiteBondMatrix(cases[2].sites, true, true, m);
  // The hydrogen between two oxygens is taken from the table by its position, 2, so a new case has
  // to go after it. Its count stays 2 although the rule leaves it one partner; without the rule,
  // below, both bonds remain.
  EXPECT_EQ(over.counts, (std::vector<unsigned>{1, 2, 1}));
  EXPECT_EQ(KxCifSiteBondMatrix(cases[2].sites, false, true, m).partners,
            (std::vector<std::vector<size_t>>{{1}, {0, 2}, {1}}));
}

TEST(LatticeTranslations, ListsAndRefusals) {
  // Exactly diagonal, so that the box edges meet the windows exactly.
  const std::vector<double> m = {10, 0, 0, 0, 10, 0, 0, 0, 10};
  // Starts with a stale entry to show that the list is emptied before it is filled.
  std::vector<KxLatticeTranslation> t = {{9, 9, 9}};
  // A point at z = 0.5 near a point at z = 9.5: one step along the third axis.
  ASSERT_TRUE(KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox({5, 5, 0.5}, {5, 5, 0.5}, {5, 5, 9.5},
                                                                         {5, 5, 9.5}, 1.81, m, t));
  // The first box is the one that moves: 0.5 + 10 = 10.5 lies 1 A from 9.5, within 1.81. Unmoved
  // it is 9 A away, so the zero translation is not listed.
  EXPECT_EQ(t, (std::vector<KxLatticeTranslation>{{0, 0, 1}}));
  // A corner point against the same corner: all 27 neighbours, i slowest, then j, then k.
  ASSERT_TRUE(KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox({0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                                                         {0, 0, 0}, 10, m, t));
  // The cutoff equals the edge, so one step either way is just allowed on each axis. The windows
  // are per axis: the corner neighbours are listed although they are 17.3 A away.
  ASSERT_EQ(t.size(), 27u);
  EXPECT_EQ(t.front(), (KxLatticeTranslation{-1, -1, -1}));
  // The first component changes fastest: a translation i, j, k stands at (i + 1) + 3(j + 1) + 9(k
  // + 1), so 0, 0, 0 is at 13. The order matters because a join takes the first listed translation
  // that bonds.
  EXPECT_EQ(t[1], (KxLatticeTranslation{0, -1, -1}));
  EXPECT_EQ(t[3], (KxLatticeTranslation{-1, 0, -1}));
  EXPECT_EQ(t[13], (KxLatticeTranslation{0, 0, 0}));
  EXPECT_EQ(t.back(), (KxLatticeTranslation{1, 1, 1}));

  // With edges of 0.001 A the cutoff alone spans about 3600 steps on each axis, so the count goes
  // far beyond the limit of a million.
  std::vector<double> tiny = m;
  for (int i : {0, 4, 8}) tiny[i] = 1e-3;
  std::vector<double> notUpper = m;
  // Gives the first axis a y component, which the required upper triangular form excludes.
  notUpper[3] = 1;
  const struct {
    std::vector<double> lower, m;
    const char* warning;
  } refusals[] = {
      {{0, 0}, m, "GetAllLatticeTranslatesOfABoxWithinDistanceAboutCentralBox: box limits wrong size!"},
      {{0, 0, 0}, {1, 0, 0}, "GetAllLatticeTranslatesOfABoxWithinDistanceAboutCentralBox: unitCellMatrix wrong size!"},
      {{0, 0, 0}, notUpper, "GetLoopLimitsForLatticeTranslations...: unit cell axis-A must be along positive x-axis"},
      {{0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 1},
       "GetLoopLimitsForLatticeTranslations...: unit cell axis-B must be in xy plane with positive y-coeff"},
      {{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, -1},
       "GetLoopLimitsForLatticeTranslations...: z-component of unit cell axis-C must be positive"},
      {{0, 0, -10}, tiny, "more than 1000000 lattice translations"},
      {{0, 0, 1e30}, m, "more than 1000000 lattice translations"},
      {{0, 0, NAN}, m, "more than 1000000 lattice translations"},
  };
  for (const auto& r : refusals) {
    CaptureStderr();
    std::vector<double> upper = r.lower;
    // Mirrors a negative z so that the box runs from -10 to 10. The size test is there for the
    // first row, whose limits have just two values. Infinite loops are not at stake with NAN: it
    // stays NAN and must be refused by the limit.
    if (upper.size() == 3) upper[2] = std::fabs(upper[2]);
    EXPECT_FALSE(KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox(r.lower, upper, {0, 0, 0}, {0, 0, 0},
                                                                            1.81, r.m, t));
    // Before the first refusal the list still holds the 27 translations from above, so this also
    // shows that a refusal empties it.
    EXPECT_TRUE(t.empty());
    std::string err = GetCapturedStderr();
    EXPECT_NE(err.find(r.warning), std::string::npos) << err;
  }
}

// Atoms at the Cartesian positions of the sites, bonded directly as the reader bonds them.
void Build(KxMolBase& mol, const std::vector<KxCifFileAtomSite>& sites, const std::vector<double>& m) {
  mol.SetDimension(3);
  mol.SetTitle("frag");
  std::vector<KxAtomBase*> atoms;
  for (const KxCifFileAtomSite& s : sites) {
    KxAtomBase* a = mol.NewAtom(static_cast<unsigned>(s.atomicNum));
    a->SetName(s.label);
    // The temporary returned by KxFracToCart lives until the end of the full expression, so its
    // data pointer is valid during the call.
    mol.SetAtomCoords(a, KxFracToCart(m, s.frac).data());
    atoms.push_back(a);
  }
  // Periodic is false, so neighbours on opposite faces stay unbonded. This is what produces the
  // cut molecules that the assembly has to rejoin.
  const KxCifBondMatrix bonds = KxCifSiteBondMatrix(sites, true, false, m);
  // The partner lists hold each pair from both sides; taking j > i makes one bond of it.
  for (size_t i = 0; i < atoms.size(); ++i)
    for (size_t j : bonds.partners[i])
      if (j > i) mol.NewBond(atoms[i], atoms[j], 1);
}

unsigned Components(const KxMolBase& mol) {
  // Sized by the highest atom index and not by the atom count, because the labels are addressed by
  // index.
  std::vector<unsigned> labels(mol.GetMaxAtomIdx());
  return KxLabelComponents(mol, labels.data());
}

TEST(CifFragments, CutMoleculesAreRejoined) {
  const std::vector<double> m = Matrix(Cell(10, 10, 10, 90, 90, 90));
  // A C-C-C chain cut by the face at z = 1: C3 sits one cell below its neighbour.
  KxDefaultMol mol;
  // C1 and C2 are 1.5 A apart and bonded. C2 and C3 are 9 A apart directly but 1 A through the
  // face, so C3 starts as a fragment of its own.
  Build(mol,
        {Site("C1", 6, 0.5, 0.5, 0.8), Site("C2", 6, 0.5, 0.5, 0.95), Site("C3", 6, 0.5, 0.5, 0.05),
         Site("O1", 8, 0.2, 0.2, 0.2)},
        m);
  mol.SetData<int>("kept", 7);
  KxAtomBase* oxygen = *KxSystem::KxIter<KxAtomBase>(mol.GetAtoms(KxHasAtomicNum(8)));
  oxygen->SetIsotope(17);
  oxygen->SetFormalCharge(-1);
  // The bonded pair C1-C2, the cut-off C3 and the oxygen.
  ASSERT_EQ(Components(mol), 3u);
  ASSERT_TRUE(KxAssembleCifFragments(mol, m));
  // Each molecule made adds its title as KxAddMols adds them, to the emptied molecule's; the
  // molecule's data comes back, and the oxygen that joined nothing keeps what it carried.
  EXPECT_STREQ(mol.GetTitle(), "_frag_frag");
  ASSERT_TRUE(mol.HasData("kept"));
  EXPECT_EQ(mol.GetData<int>("kept"), 7);
  // The atom is looked up again because the assembly empties and refills the molecule, so the
  // earlier pointer must not be used.
  oxygen = *KxSystem::KxIter<KxAtomBase>(mol.GetAtoms(KxHasAtomicNum(8)));
  EXPECT_EQ(oxygen->GetIsotope(), 17u);
  EXPECT_EQ(oxygen->GetFormalCharge(), -1);
  EXPECT_EQ(mol.NumAtoms(), 4u);
  EXPECT_EQ(mol.NumBonds(), 2u);
  EXPECT_EQ(Components(mol), 2u);  // the lone oxygen never joins
  std::vector<std::string> names;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    names.push_back((*it)->GetName());
    double p[3];
    mol.GetAtomCoords(*it, p);
    // From 0.05 x 10 = 0.5 the atom moves up by one edge to 10.5, 1 A from C2 at 9.5.
    if (names.back() == "C3") { EXPECT_NEAR(p[2], 10.5, 1e-5); }  // one step along the third axis
  }
  EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "C3", "O1"}));
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    // Holds for the bond made while joining as well as for the one that existed before.
    EXPECT_EQ((*it)->GetOrder(), 1u);
    EXPECT_EQ((*it)->GetIntType(), 1);
    EXPECT_STREQ((*it)->GetType(), "1");
  }

  // One fragment is left as it is; no atoms fail.
  KxDefaultMol whole;
  Build(whole, {Site("C1", 6, 0.5, 0.5, 0.5), Site("C2", 6, 0.5, 0.5, 0.6)}, m);
  whole.SetTitle("kept");
  ASSERT_TRUE(KxAssembleCifFragments(whole, m));
  // The title has not become the "_frag" form seen above, which shows that a single fragment is
  // not rebuilt.
  EXPECT_STREQ(whole.GetTitle(), "kept");
  KxDefaultMol empty;
  EXPECT_FALSE(KxAssembleCifFragments(empty, m));

  // The join operations one by one: the first listed translation that bonds wins.
  KxDefaultMol central, fragment;
  // The central atom is at z = 9.5 and the fragment at 0.5, so the join needs a shift of one cell.
  Build(central, {Site("C2", 6, 0.5, 0.5, 0.95)}, m);
  Build(fragment, {Site("C3", 6, 0.5, 0.5, 0.05)}, m);
  bool joined = false;
  KxGraphMol combined;
  ASSERT_TRUE(GetCombinedMolFromCentralMolAndMolToBeTranslated(joined, combined, central, fragment, m));
  EXPECT_TRUE(joined);
  EXPECT_EQ(combined->NumAtoms(), 2u);
  EXPECT_EQ(combined->NumBonds(), 1u);
  std::vector<KxGraphMol> remaining;
  KxGraphMol far;
  Build(*far, {Site("O1", 8, 0.2, 0.2, 0.2)}, m);
  std::vector<KxGraphMol> fragments;
  // The oxygen comes first and cannot bond, so the search has to pass over it and still reach the
  // carbon.
  fragments.push_back(far);
  fragments.push_back(KxGraphMol(fragment));
  ASSERT_TRUE(GetCombinedMolFromCentralMolAndOneFragmentFromVecOfFragmentMols(combined, remaining, central, fragments, m));
  // The combined molecule held two atoms from the previous join; two and not four shows that it
  // was replaced.
  EXPECT_EQ(combined->NumAtoms(), 2u);
  // A fragment that was not used is handed back, so that a later round can try it against the
  // grown molecule.
  ASSERT_EQ(remaining.size(), 1u);
  KxSystem::KxIter<KxAtomBase> left(remaining[0]->GetAtoms());
  EXPECT_STREQ((*left)->GetName(), "O1");

  std::vector<double> lower, upper;
  KxGetMolBoundingBox(central, lower, upper);
  EXPECT_NEAR(lower[2], 9.5, 1e-5);
  // The box of a single atom has no extent; its reach comes from the cutoff passed along with it.
  EXPECT_EQ(lower, upper);
  EXPECT_DOUBLE_EQ(KxGetMaxCovalentRadius(central), 0.68);
  KxDefaultMol moved;
  // Shifts the copy one step along the third axis, from 0.5 to 10.5, and leaves the fragment
  // itself in place for the last check.
  KxTranslateMolCopy(moved, fragment, {0, 0, 1}, m);
  const auto pairs = KxFindBondsToTranslatedMol(central, moved, lower, upper, 1.81);
  // A pair holds the atom index in the central molecule, then the one in the moved molecule.
  EXPECT_EQ(pairs, (std::vector<std::pair<unsigned, unsigned>>{{0, 0}}));
  // Without the shift the atoms are 9 A apart, far beyond the cutoff of 1.81.
  EXPECT_TRUE(KxFindBondsToTranslatedMol(central, fragment, lower, upper, 1.81).empty());
}

// Waters in an oblique cell, those at the upper faces with a hydrogen cut to the far side: the
// grid that picks the fragments near a molecule looks across the cell's faces, so every water
// comes out whole, each hydrogen at its oxygen's side.
TEST(CifFragments, WatersCutAtTheFacesAreRejoined) {
  const std::vector<double> m = Matrix(Cell(12, 13, 14, 90, 100, 90));
  std::vector<KxCifFileAtomSite> sites;
  // Brings a fraction into the cell, 1.022 to 0.022. The oxygens are already inside, so just the
  // hydrogens are wrapped.
  auto wrap = [](double f) { return f - std::floor(f); };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) {
        // At i = 2 x is 0.947, and adding 0.075 crosses the face; at j = 2 y is 0.967, and adding
        // 0.07 does the same. The bonds are 0.9 A and 0.91 A long.
        const double x = i / 3.0 + 0.28, y = j / 3.0 + 0.3, z = k / 3.0 + 0.1;
        sites.push_back(Site("O", 8, x, y, z));
        sites.push_back(Site("H1", 1, wrap(x + 0.075), y, z));
        sites.push_back(Site("H2", 1, x, wrap(y + 0.07), z));
      }
  KxDefaultMol mol;
  Build(mol, sites, m);
  // The 27 oxygens with whatever stayed bonded to them, plus 9 cut H1 and 9 cut H2 as fragments of
  // one atom.
  ASSERT_EQ(Components(mol), 27u + 9u + 9u);
  ASSERT_TRUE(KxAssembleCifFragments(mol, m));
  EXPECT_EQ(mol.NumAtoms(), 81u);
  EXPECT_EQ(Components(mol), 27u);
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if ((*it)->GetAtomicNum() != 8) continue;
    double o[3];
    mol.GetAtomCoords(*it, o);
    unsigned hydrogens = 0;
    for (KxSystem::KxIter<KxAtomBase> n((*it)->GetAtoms()); n; ++n) {
      double h[3];
      mol.GetAtomCoords(*n, h);
      // Measured directly, without minimum image: a hydrogen bonded but left on the far side would
      // be more than 11 A away.
      EXPECT_LT(std::hypot(h[0] - o[0], h[1] - o[1], h[2] - o[2]), 1.0);
      hydrogens += (*n)->GetAtomicNum() == 1;
    }
    // Together with the atom and component counts this shows that no hydrogen was lost or given to
    // a neighbouring water.
    EXPECT_EQ(hydrogens, 2u);
  }
}

}  // namespace unit_cell_geometry_test
}  // namespace KxChem
