#include "chem/perception/cip_tree.h"

#include <gtest/gtest.h>

#include "chem/model/model_tags.h"
#include "chem/perception/stereo_test_util.h"

using namespace KxStereoTest;

namespace cip_tree_test {

struct Ranked {
  bool ok = false;
  std::vector<unsigned> order;  // atom indices in decreasing priority
  bool parity = false;
  std::string err;
};

Ranked Rank(KxMolBase& mol, unsigned centre) {
  Ranked r;
  std::vector<KxAtomBase*> nbrs;
  r.err = StderrOf([&] { r.ok = KxBuildCIPTree(mol, *Atoms(mol)[centre], nbrs, r.parity); });
  for (KxAtomBase* a : nbrs) r.order.push_back(a->GetIdx());
  return r;
}

Ranked Rank(const std::string& smiles, unsigned centre) {
  KxDefaultMol mol;
  ReadSmiles(mol, smiles);
  return Rank(mol, centre);
}

// A chain of n nodes below one node; returns the head.
KxCIPNode* Chain(unsigned n, unsigned atomicNum) {
  KxCIPNode* head = nullptr;
  for (unsigned i = 0; i < n; ++i) {
    auto* node = new KxCIPNode;
    node->atomicNum = atomicNum;
    node->children = head;
    if (head) head->parent = node;
    head = node;
  }
  return head;
}

TEST(CIPTree, Rankings) {
  struct Case {
    const char* smiles;
    unsigned centre;
    bool ok;
    std::vector<unsigned> order;
    bool parity;
  } cases[] = {
      {"BrC(Cl)O", 1, true, {0, 2, 3}, false},             // first sphere decides
      {"OC(C)C([2H])([2H])[2H]", 1, true, {0, 3, 2}, false},  // CD3 above CH3 by rule 2 only
      {"CC(C)O", 1, false, {}, false},                      // two methyls: unrankable
      {"CNF", 1, true, {2, 0}, true},                       // nitrogen counts its hydrogen (third)
      {"CCF", 1, false, {}, false},                         // carbon needs three bonds
      {"FC(Cl)*", 1, true, {2, 0, 3}, true},                // H at position 2 ahead of the wild card
      {"*C(*)(F)", 1, false, {}, false},
      {"CC(O)C=C", 1, true, {2, 3, 0}, false},              // vinyl above methyl
      {"CCC(O)C=C", 2, true, {3, 4, 1}, false},             // vinyl's duplicate beats ethyl's H
      {"C[S@](=O)CC", 1, true, {2, 3, 0}, false},           // no duplicate for the centre's double bond
      {"OC(C1CC1)C(C)C", 1, true, {0, 2, 5}, false},        // the ring's third sphere beats isopropyl's
  };
  for (const Case& c : cases) {
    Ranked r = Rank(c.smiles, c.centre);
    EXPECT_EQ(r.ok, c.ok) << c.smiles;
    EXPECT_TRUE(r.err.empty()) << c.smiles << r.err;
    if (!c.ok) continue;
    EXPECT_EQ(r.order, c.order) << c.smiles;
    EXPECT_EQ(r.parity, c.parity) << c.smiles;
  }
}

TEST(CIPTree, ArmsThatDifferOnlyFarOut) {
  // Arms tied for a hundred spheres, the paths far longer than the tree's short walks: the far
  // ends decide, and a ring closure far out is still a duplicate atom that ends its path
  // (cyclopropyl's closing carbon has no branches, propyl's CH3 three hydrogens).
  const std::string chain(100, 'C');
  const unsigned n = static_cast<unsigned>(chain.size());
  struct Case {
    std::string smiles;
    bool ok;
    std::vector<unsigned> order;
  } cases[] = {
      {"OC(" + chain + "F)" + chain + "Cl", true, {0, n + 3, 2}},
      {"OC(" + chain + "C1CC1)" + chain + "C(CCC)CCC", true, {0, n + 5, 2}},
      {"OC(" + chain + ")" + chain, false, {}},  // alike to their ends
  };
  for (const Case& c : cases) {
    Ranked r = Rank(c.smiles, 1);
    EXPECT_EQ(r.ok, c.ok) << c.smiles;
    EXPECT_TRUE(r.err.empty()) << c.smiles << r.err;
    EXPECT_EQ(r.order, c.order) << c.smiles;
    EXPECT_FALSE(r.parity) << c.smiles;
  }
}

TEST(CIPTree, DescriptorsOfTetrahedralStereo) {
  KxDefaultMol mol;
  ReadSmiles(mol, "BrC(Cl)O");
  std::vector<KxAtomBase*> a = Atoms(mol);
  for (unsigned bad : {0u, 3u}) {
    EXPECT_FALSE(KxSetCIPStereo(mol, *a[1], bad));
    EXPECT_FALSE(a[1]->HasStereoSpecified(KxStereoTetra));
  }
  EXPECT_EQ(KxGetCIPStereo(mol, *a[1]), 0u);
  ASSERT_TRUE(KxSetCIPStereo(mol, *a[1], 2));
  EXPECT_EQ(a[1]->GetStereo({a[0], a[2], a[3]}, KxStereoTetra), KxStereoRight);
  EXPECT_EQ(KxGetCIPStereo(mol, *a[1]), 2u);
  ASSERT_TRUE(KxSetCIPStereo(mol, *a[1], 1));
  EXPECT_EQ(a[1]->GetStereo({a[0], a[2], a[3]}, KxStereoTetra), KxStereoLeft);
  EXPECT_EQ(KxGetCIPStereo(mol, *a[1]), 1u);
  // The parity flag inverts: the hydrogen ranks ahead of the wild card.
  KxDefaultMol wild;
  ReadSmiles(wild, "FC(Cl)*");
  std::vector<KxAtomBase*> w = Atoms(wild);
  ASSERT_TRUE(KxSetCIPStereo(wild, *w[1], 2));
  EXPECT_EQ(w[1]->GetStereo({w[2], w[0], w[3]}, KxStereoTetra), KxStereoLeft);
  EXPECT_EQ(KxGetCIPStereo(wild, *w[1]), 2u);
}

TEST(CIPTree, NodeLimit) {
  // Two identical branches, each a complete graph of nine atoms: their simple paths pass the
  // node limit before anything tells them apart.
  KxDefaultMol mol;
  KxAtomBase* centre = mol.NewAtom(6);
  mol.NewBond(centre, mol.NewAtom(9), 1);
  mol.NewBond(centre, mol.NewAtom(17), 1);
  for (int branch = 0; branch < 2; ++branch) {
    std::vector<KxAtomBase*> k;
    for (int i = 0; i < 9; ++i) k.push_back(mol.NewAtom(6));
    for (int i = 0; i < 9; ++i)
      for (int j = i + 1; j < 9; ++j) mol.NewBond(k[i], k[j], 1);
    mol.NewBond(centre, k[0], 1);
  }
  Ranked r = Rank(mol, 0);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.err.find("Warning: Internal CIP error: node limit reached for atom IDX: 0, NODES: "), std::string::npos)
      << r.err;
}

TEST(CIPTree, RootWithoutKidsWarns) {
  KxCIPNode root;
  const std::string err = StderrOf([&] { EXPECT_FALSE(KxRankCIPBranches(&root, KxCIPRule1)); });
  EXPECT_NE(err.find("Internal CIP error: Root tree has no kids."), std::string::npos);
}

TEST(CIPTree, NodeComparison) {
  KxCIPNode c, n, h;
  c.atomicNum = 6;
  n.atomicNum = 7;
  EXPECT_EQ(KxCompareCIPNodes(&n, &c, KxCIPRule1), 1);
  EXPECT_EQ(KxCompareCIPNodes(&c, &n, KxCIPRule1), -1);
  EXPECT_EQ(KxCompareCIPNodes(nullptr, &c, KxCIPRule1), -1);
  EXPECT_EQ(KxCompareCIPNodes(&c, nullptr, KxCIPRule1), 1);
  EXPECT_EQ(KxCompareCIPNodes(nullptr, nullptr, KxCIPRule1), 0);
  EXPECT_EQ(KxCompareCIPNodes(&h, &h, KxCIPRule2), 0);  // implicit hydrogens: mass 1
}

TEST(CIPTree, SubtreeComparisonTakesTheShallowestDifference) {
  // a: children (C, C) with a grandchild O under the second; b: children (C, N).
  // The difference at depth 2 (N against C) decides against a whatever lies deeper.
  auto node = [](unsigned num, KxCIPNode* parent) {
    auto* x = new KxCIPNode;
    x->atomicNum = num;
    x->parent = parent;
    return x;
  };
  KxCIPNode* a = node(6, nullptr);
  a->children = node(6, a);
  a->children->next = node(6, a);
  a->children->children = node(8, a->children);
  KxCIPNode* b = node(6, nullptr);
  b->children = node(6, b);
  b->children->next = node(7, b);
  EXPECT_EQ(KxCompareCIPBranches(a, b, KxCIPRule1), -2);
  EXPECT_EQ(KxCompareCIPBranches(b, a, KxCIPRule1), 2);
  EXPECT_EQ(KxCompareCIPSubtrees(a->children, b->children, KxCIPRule1, 2, -2), -2);  // already decided
  KxFreeCIPTree(a);
  KxFreeCIPTree(b);
}

TEST(CIPTree, DeepTreesNeedNoDeepStack) {
  // 100,000 levels: a recursive walk over them would overflow the stack.
  KxCIPNode* a = Chain(100000, 6);
  KxCIPNode* b = Chain(100000, 6);
  KxCIPNode* tail = b;
  while (tail->children) tail = tail->children;
  tail->atomicNum = 7;  // the last level differs
  EXPECT_EQ(KxCompareCIPBranches(a, b, KxCIPRule1), -100000);
  a->next = b;
  KxCIPNode* sorted = KxSortCIPTree(a, KxCIPRule1);
  EXPECT_EQ(sorted, b);
  EXPECT_EQ(b->next, a);
  KxFreeCIPTree(sorted);
}

}  // namespace cip_tree_test
