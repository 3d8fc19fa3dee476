// Whole-molecule evaluation (a set at a time over the selection arrays) against the functor's
// answers atom by atom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/mol_base.h"
#include "select/select.h"
#include "select/select_test_fixtures.h"

using namespace KxSelTest;
using KxChem::KxDefaultMol;
using KxSel::KxSelect;

namespace {

using Idx = std::vector<uint32_t>;

Idx AtomByAtom(KxMolBase& mol, const std::string& text) {
  KxSelect select(mol, text);
  Idx out;
  for (KxAtomBase* atom : Atoms(mol))
    if (select(*atom)) out.push_back(atom->GetIdx());
  return out;
}

Idx Whole(KxMolBase& mol, const std::string& text) { return KxSelect(mol, text).SelectedIndices(); }

// Every kind of leaf, the logical nodes and the set-based nodes over them.
const char* const kTexts[] = {
    "", "all", "none", "name CA", "name C*", "name ?", "name \"H*\"", "resn HOH", "resn \" D*\"",
    "resn A*", "chain A", "chain B", "alt A", "alt B", "elem C", "elem O",
    "elem Xx", "index 5-300", "index > 1000", "resi 10-20", "resi < 5", "resi 20-10", "id > 100",
    "id 7", "b < 20", "b 15-30", "frag 0", "protein", "ligand", "water", "solvent", "organic",
    "backbone", "sidechain", "metal", "capping", "heavy", "hydrogen", "polar_hydrogen",
    "nonpolar_hydrogen", "helix", "sheet", "turn", "loop", "//A/10/CA", "//B//", "////", "not protein",
    "protein and name CA", "name C* and not name CA", "water or (protein and backbone)",
    "none and protein", "all or protein", "not (protein or water or ligand)",
    "water around 3.5", "(not name CA) expand 2", "water beyond 6", "byres (water around 3.5)",
    "bychain (name P)", "byres (resn ALA and name CA)", "(name O and water) around 0",
    "not byres (elem N around 1.5)"};

void ExpectAgreement(KxMolBase& mol, const char* what) {
  for (const char* text : kTexts) EXPECT_EQ(Whole(mol, text), AtomByAtom(mol, text)) << what << ": " << text;
}

}  // namespace

TEST(WholeMolecule, AnswersAsAtomByAtomOnRealAndGeneratedStructures) {
  KxDefaultMol entry;
  ASSERT_TRUE(ReadPdb(std::string(PdbDir()) + "1LCD.pdb.gz", entry));
  ExpectAgreement(entry, "1LCD");
  EXPECT_EQ(Whole(entry, "water").size(), 147u);
  EXPECT_EQ(Whole(entry, "protein and name CA").size(), 51u);

  // Deleted atoms not yet swept leave holes in the index range; reordered atoms make the
  // iteration order differ from index order.
  KxDefaultMol generated;
  Generate(generated, 3000, 3, 11);
  std::vector<KxAtomBase*> atoms = Atoms(generated);
  for (size_t i = 0; i < atoms.size(); i += 7) generated.DeleteAtom(atoms[i]);
  atoms = Atoms(generated);
  std::reverse(atoms.begin(), atoms.end());
  ASSERT_TRUE(generated.OrderAtoms(atoms));
  ExpectAgreement(generated, "generated");
  const Idx all = Whole(generated, "all");
  ASSERT_EQ(all.size(), generated.NumAtoms());
  EXPECT_GT(all.front(), all.back());
}

// The arrays answer for the molecule as it is at each call, also through one functor, and a
// whole-molecule call labels the molecule only when some atom reaches a component keyword.
TEST(WholeMolecule, FollowsEditsAndLabelsOnlyWhenReached) {
  KxDefaultMol mol;
  const KxResidue ala = Residue("ALA", 1), hoh = Residue("HOH", 2);
  KxAtomBase* n = AddAtom(mol, 7, 0, 0, 0, "N", &ala);
  AddAtom(mol, 6, 1.4f, 0, 0, "CA", &ala);
  KxAtomBase* o = AddAtom(mol, 8, 5, 0, 0, "O", &hoh);

  EXPECT_EQ(Whole(mol, "none and protein"), Idx{});
  EXPECT_EQ(Whole(mol, "all or water"), (Idx{0, 1, 2}));
  EXPECT_FALSE(mol.HasData("KxSel_Tagged"));

  KxSelect water(mol, "water");
  EXPECT_EQ(water.SelectedIndices(), Idx{2});
  EXPECT_TRUE(mol.HasData("KxSel_Tagged"));
  KxChem::KxAtomSetResidue(*n, Residue("HOH", 1));
  EXPECT_EQ(water.SelectedIndices(), (Idx{0, 2}));
  n->SetName("OW");
  EXPECT_EQ(Whole(mol, "name OW"), Idx{0});
  o->SetAtomicNum(16);
  EXPECT_EQ(Whole(mol, "elem S"), Idx{2});

  // A copy carries the original's arrays along but answers for its own contents.
  KxDefaultMol copy(mol);
  KxChem::KxAtomSetResidue(*Atoms(copy)[2], Residue("GOL", 2));
  EXPECT_EQ(Whole(copy, "water"), Idx{0});
  EXPECT_EQ(Whole(copy, "solvent and not water"), Idx{2});
  EXPECT_EQ(Whole(mol, "water"), (Idx{0, 2}));

  mol.DeleteAtom(n);
  EXPECT_EQ(Whole(mol, "all"), (Idx{1, 2}));
  EXPECT_EQ(KxSelect(mol, "water").SelectAll().Count(), 1u);
}
