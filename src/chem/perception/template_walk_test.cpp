#include "chem/perception/template_walk.h"

#include <set>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_perception.h"
#include "chem/perception/residue_test_graphs.h"

#include <gtest/gtest.h>

namespace KxChemTest {
namespace {

// Residue name the perception gives a template residue built on a ribose or as an amino acid.
std::string ExpectedName(const KxResidueTemplateDef& def, bool base) {
  if (base && std::string(def.name) == "  T") return "5MU";  // thymine on a ribose
  return def.name;
}

// The names the atoms got must be the plan's names up to a symmetry of the residue graph:
// the map from expected to given position keeps elements and bonds.
::testing::AssertionResult NamedUpToSymmetry(const GraphPlan& plan, const std::vector<KxAtomBase*>& atoms) {
  std::vector<int> to(plan.atoms.size(), -1);
  for (unsigned i = 0; i < plan.atoms.size(); ++i) {
    if (plan.atoms[i].atomicNum == 1) continue;
    const unsigned got = KxGetPDBAtomIndex(*atoms[i]);
    for (unsigned j = 0; j < plan.atoms.size(); ++j)
      if (got && KxGetPDBAtomIndex(plan.atoms[j].name.c_str()) == got) to[i] = int(j);
    if (to[i] < 0 || plan.atoms[unsigned(to[i])].atomicNum != plan.atoms[i].atomicNum)
      return ::testing::AssertionFailure() << "atom " << plan.atoms[i].name << " named '" << atoms[i]->GetName() << "'";
  }
  std::set<std::pair<int, int>> bonds;
  for (const GraphPlan::Bond& b : plan.bonds) bonds.insert({int(std::min(b.a, b.b)), int(std::max(b.a, b.b))});
  for (const GraphPlan::Bond& b : plan.bonds) {
    if (to[b.a] < 0 || to[b.b] < 0) continue;
    if (!bonds.count({std::min(to[b.a], to[b.b]), std::max(to[b.a], to[b.b])}))
      return ::testing::AssertionFailure() << "bond " << plan.atoms[b.a].name << "-" << plan.atoms[b.b].name
                                           << " named as a non-bond";
  }
  return ::testing::AssertionSuccess();
}

void ExpectTemplateResidues(const KxResidueTemplateDef* defs, unsigned count, bool base) {
  for (unsigned t = 0; t < count; ++t) {
    const GraphPlan plan = base ? Nucleoside(defs[t]) : AminoAcid(defs[t]);
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(std::string(defs[t].name) + " seed " + std::to_string(seed));
      KxDefaultMol mol;
      const std::vector<KxAtomBase*> atoms = BuildGraph(mol, plan, seed);
      KxPerceiveResidues(mol, 0);
      for (KxAtomBase* a : atoms) EXPECT_EQ(KxAtomGetResidue(*a).GetName(), ExpectedName(defs[t], base));
      EXPECT_TRUE(NamedUpToSymmetry(plan, atoms));
    }
  }
}

TEST(ResidueTemplates, EverySideChainInAnyAtomOrder) {
  ExpectTemplateResidues(kKxSideChainTemplates, kKxSideChainTemplateCount, false);
}

TEST(ResidueTemplates, EveryBaseInAnyAtomOrder) {
  ExpectTemplateResidues(kKxBaseTemplates, kKxBaseTemplateCount, true);
}

TEST(ResidueTemplates, TableSizes) {
  EXPECT_EQ(kKxSideChainTemplateCount, 34u);
  EXPECT_EQ(kKxBaseTemplateCount, 12u);
}

// No side-chain test for "no further child" may set a fallback in the base program: its
// count-0 tests are never followed straight by an accept.
TEST(ResidueTemplates, BaseProgramHasNoFallback) {
  const KxTemplateProgram& p = KxBaseProgram();
  for (const KxTemplateInstruction& ins : p.code)
    if (ins.kind == KxTemplateChildCount && ins.a == 0 && ins.b >= 0) {
      EXPECT_NE(p.code[size_t(ins.b)].kind, KxTemplateAccept);
    }
  const KxTemplateProgram& s = KxSideChainProgram();
  unsigned fallbacks = 0;
  for (const KxTemplateInstruction& ins : s.code)
    fallbacks += ins.kind == KxTemplateChildCount && ins.a == 0 && ins.b >= 0 &&
                 s.code[size_t(ins.b)].kind == KxTemplateAccept;
  EXPECT_GT(fallbacks, 20u);
}

TEST(ResidueTemplates, SharedBeginningsShareInstructions) {
  // One instruction per tested atom of the longest template would be far fewer than the
  // templates' atoms added up if nothing were shared.
  EXPECT_LT(KxSideChainProgram().code.size(), 400u);
  for (const KxTemplateInstruction& ins : KxSideChainProgram().code) {
    EXPECT_GE(ins.kind, 1);
    EXPECT_LE(ins.kind, 6);
  }
}

}  // namespace
}  // namespace KxChemTest
