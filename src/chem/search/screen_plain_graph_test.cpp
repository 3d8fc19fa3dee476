// Plain graphs: the arrays read through a match scope's view are those read from the molecule,
// triangles and neighbour counts of known graphs, and the graphs that are not plain.
#include "chem/search/screen_plain_graph.h"

#include <gtest/gtest.h>

#include "chem/search/match_target.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace screen_plain_graph_test {

struct Arrays {
  std::vector<uint32_t> elements, degrees, nbrs, bonds, counts;
  bool triangle;
  bool operator==(const Arrays& o) const {
    return elements == o.elements && degrees == o.degrees && nbrs == o.nbrs && bonds == o.bonds &&
           counts == o.counts && triangle == o.triangle;
  }
};

Arrays Read(const KxScreenPlainGraph& g) {
  Arrays out{{}, {}, {}, {}, {}, g.HasTriangle()};
  for (uint32_t u = 0; u < g.NumAtoms(); ++u) {
    out.elements.push_back(g.Element(u));
    out.degrees.push_back(g.Degree(u));
    out.counts.push_back(g.NbrElementCounts(u));
    out.nbrs.insert(out.nbrs.end(), g.NbrsBegin(u), g.NbrsEnd(u));
    out.bonds.insert(out.bonds.end(), g.ArcBondsBegin(u), g.ArcBondsBegin(u) + g.Degree(u));
  }
  return out;
}

TEST(ScreenPlainGraph, KnownGraphsWithAndWithoutView) {
  const struct {
    const char* smiles;
    bool triangle;
    uint32_t firstCounts;  // the first atom's neighbours: C, N, O, S, F, P, Cl, Br by 4-bit field
  } cases[] = {
      {"CC(C)CC", false, 0x1},
      {"C1CC1", true, 0x2},
      {"C12C3C4C1C5C2C3C45", false, 0x3},  // cubane: squares only
      {"C1CC2CC12", true, 0x2},            // bicyclo[1.1.0]butane
      {"OC(=O)N", false, 0x1},
      {"C(F)(F)(F)(F)(F)(F)(F)(F)(F)Cl", false, 0x1070000},  // fluorines counted to 7
      {"P(Cl)(Br)(S)(O)N", false, 0x11001110},
      {"[Na+].[Cl-]", false, 0},
  };
  for (const auto& c : cases) {
    auto mol = Smiles(c.smiles);
    const KxScreenPlainGraph plain(*mol);
    ASSERT_TRUE(plain.IsPlain()) << c.smiles;
    const Arrays read = Read(plain);
    EXPECT_EQ(read.triangle, c.triangle) << c.smiles;
    EXPECT_EQ(read.counts.front(), c.firstCounts) << c.smiles;
    // Each bond has two arcs, one from each end, under one number below the bond count.
    std::vector<uint32_t> arcs(plain.NumBonds(), 0);
    for (const uint32_t b : read.bonds) ++arcs.at(b);
    EXPECT_EQ(arcs, std::vector<uint32_t>(plain.NumBonds(), 2)) << c.smiles;
    const KxMatchTargetScope scope(*mol);
    ASSERT_NE(KxFindMatchTargetView(*mol), nullptr);
    EXPECT_TRUE(Read(KxScreenPlainGraph(*mol)) == read) << c.smiles;
  }
}

TEST(ScreenPlainGraph, GraphsThatAreNotPlain) {
  auto doubled = Smiles("CCO");
  doubled->NewBond(const_cast<KxAtomBase*>(&AtomAt(*doubled, 0)), const_cast<KxAtomBase*>(&AtomAt(*doubled, 1)), 1);
  EXPECT_FALSE(KxScreenPlainGraph(*doubled).IsPlain());
  {
    const KxMatchTargetScope scope(*doubled);
    EXPECT_FALSE(KxScreenPlainGraph(*doubled).IsPlain());
  }
  EXPECT_TRUE(KxScreenPlainGraph(*Smiles("CCO")).IsPlain());
  EXPECT_EQ(KxScreenPlainGraph(*Smiles("CCO")).NumElementAtoms(6), 2u);
}

}  // namespace screen_plain_graph_test
}  // namespace KxChemTest
