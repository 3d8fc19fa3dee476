// Whole-molecule evaluation (a set at a time over the selection arrays) against the functor's
// answers atom by atom.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/mol_base.h"
#include "select/components.h"
#include "select/select.h"
#include "select/select_test_fixtures.h"
#include "select/selection_arrays.h"
#include "select/text_helpers.h"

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

// Texts of every length around the eight bytes where the arrays' dictionary changes its keys,
// texts that differ only in length, and more distinct texts than its first table holds: each
// name and residue name is told apart exactly as atom by atom.
TEST(WholeMolecule, DictionaryTellsEveryTextApart) {
  KxDefaultMol mol;
  const std::string base = "ABCDEFGHIJKL";
  std::vector<std::string> texts = {"", "A", "AA", "A A"};
  for (size_t n = 1; n <= base.size(); ++n) texts.push_back(base.substr(0, n));
  for (int k = 0; k < 150; ++k) texts.push_back("N" + std::to_string(k));
  for (int k = 0; k < 40; ++k) texts.push_back("LONGNAME" + std::to_string(k));
  for (size_t k = 0; k < texts.size() * 2; ++k) {
    const std::string& text = texts[(k * 7) % texts.size()];
    const KxResidue residue = Residue(texts[(k * 11) % texts.size()], int(k));
    AddAtom(mol, 6, float(k), 0, 0, text, &residue);
  }
  for (const char* text : {"A", "AA", "ABCDEFG", "ABCDEFGH", "ABCDEFGHI", "N149", "LONGNAME3",
                           "LONGNAME39", "N1*", "LONG*", "ABCDEFG?"}) {
    for (const std::string& query : {std::string("name ") + text, std::string("resn ") + text}) {
      const Idx whole = Whole(mol, query);
      EXPECT_EQ(whole, AtomByAtom(mol, query)) << query;
      EXPECT_FALSE(whole.empty()) << query;
    }
  }
}

// Columns start one byte an entry and widen as values outgrow them: residue numbers, serials,
// fragments, elements and dictionary ids past one and two bytes, some only after the first
// thousand atoms, answer as atom by atom, and the columns did widen.
TEST(WholeMolecule, ColumnsThatOutgrowTheirWidthAnswerAsAtomByAtom) {
  KxDefaultMol mol;
  Generate(mol, 2000, 2, 5);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  for (size_t k = 0; k < atoms.size(); ++k) {
    KxResidue residue = KxChem::KxAtomGetResidue(*atoms[k]);
    const int wide = k >= 1000 ? 1 : 0;
    const int tenth = int(k / 10);
    residue.SetResidueNumber(wide ? (k % 20 < 10 ? 40000 + tenth : -40000 - tenth) : int(k % 90) - 30);
    residue.SetSerialNumber(wide ? 70000 + int(k) : int(k));
    residue.SetFragmentNumber(wide ? int(k / 3) : int(k / 100));
    residue.SetBFactor(float(k % 50));
    if (k % 5 == 0) residue.SetName("R" + std::to_string(k / 5));  // 400 residue names
    KxChem::KxAtomSetResidue(*atoms[k], residue);
    if (k % 3 == 0) atoms[k]->SetName("X" + std::to_string(k));  // 700 atom names
  }
  atoms[1500]->SetAtomicNum(300);
  const char* const texts[] = {"resi > 40000", "resi < 0", "resi 0-20", "resi 40050-40100",
                               "id > 70500", "id 1000-1500", "id < 70000", "frag 333", "frag > 300",
                               "frag 0-9", "name X1*", "name X1998", "resn R39*", "resn R3",
                               "byres (name X1500)", "byres (resi < 10)", "bychain (resn R350)",
                               "elem C", "heavy", "metal", "protein", "not water", "backbone"};
  const auto check = [&](const char* what) {
    for (const char* text : texts) EXPECT_EQ(Whole(mol, text), AtomByAtom(mol, text)) << what << ": " << text;
    ExpectAgreement(mol, what);
  };
  check("wide");
  const auto arrays = KxSel::SelectionArrays::Of(mol);
  const KxChem::KxAtomFieldColumns& columns = *arrays->Need(mol, KxSel::SelectionColumns::kNames |
                                                                     KxSel::SelectionColumns::kResidueFields)
                                                   .fields;
  EXPECT_EQ(columns.resi.Width(), 4u);
  EXPECT_EQ(columns.serial.Width(), 4u);
  EXPECT_EQ(columns.fragment.Width(), 2u);
  EXPECT_EQ(columns.nameId.Width(), 2u);
  EXPECT_EQ(columns.resnId.Width(), 2u);
  EXPECT_EQ(columns.atomicNum.Width(), 2u);
  EXPECT_TRUE(columns.order.IsPlain());

  // The order stops being plain once atoms go or move.
  for (size_t k = 0; k < atoms.size(); k += 9) mol.DeleteAtom(atoms[k]);
  atoms = Atoms(mol);
  std::rotate(atoms.begin(), atoms.begin() + 100, atoms.end());
  ASSERT_TRUE(mol.OrderAtoms(atoms));
  check("edited");
  EXPECT_FALSE((*KxSel::SelectionArrays::Of(mol))->fields->order.IsPlain());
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

// A copy made atom for atom of a molecule whose arrays and labels are current takes both over
// (it is labelled without a pass over its atoms); edits on either side part them, and a copy
// whose atoms change index (a source with holes) builds its own.
TEST(WholeMolecule, CopiesAtomForAtomKeepTheSourcesArrays) {
  KxDefaultMol entry;
  ASSERT_TRUE(ReadPdb(std::string(PdbDir()) + "1LCD.pdb.gz", entry));
  const Idx water = Whole(entry, "water");
  ASSERT_TRUE(KxSel::IsLabelled(entry));

  KxDefaultMol copy(entry);
  EXPECT_TRUE(KxSel::IsLabelled(copy));
  ExpectAgreement(copy, "copy of 1LCD");
  EXPECT_EQ(Whole(copy, "water"), water);

  KxAtomBase* first = Atoms(copy)[water.front()];
  KxChem::KxAtomSetResidue(*first, Residue("GOL", 900));
  EXPECT_FALSE(KxSel::IsLabelled(copy));
  EXPECT_EQ(Whole(copy, "water").size(), water.size() - 1);
  EXPECT_EQ(Whole(copy, "resn GOL"), Idx{water.front()});
  EXPECT_EQ(Whole(entry, "water"), water);
  EXPECT_EQ(Whole(entry, "resn GOL"), Idx{});

  // The copy of an unlabelled source is unlabelled; labelling the copy leaves the source so.
  KxDefaultMol plain;
  ASSERT_TRUE(ReadPdb(std::string(PdbDir()) + "1LCD.pdb.gz", plain));
  EXPECT_EQ(Whole(plain, "name CA").size(), 51u);
  KxDefaultMol plainCopy(plain);
  EXPECT_FALSE(KxSel::IsLabelled(plainCopy));
  EXPECT_EQ(Whole(plainCopy, "water"), water);
  EXPECT_TRUE(KxSel::IsLabelled(plainCopy));
  EXPECT_FALSE(KxSel::IsLabelled(plain));
  ExpectAgreement(plainCopy, "copy of unlabelled 1LCD");

  std::vector<KxAtomBase*> atoms = Atoms(plain);
  plain.DeleteAtom(atoms[0]);
  EXPECT_EQ(Whole(plain, "water"), water);
  KxDefaultMol shifted(plain);
  EXPECT_FALSE(KxSel::IsLabelled(shifted));
  ExpectAgreement(shifted, "copy of 1LCD with a hole");
}

// Names and residue fields are read from the atoms only when a text first needs them, also
// when a copy shares its source's arrays: whichever of the two asks first reads its own atoms,
// which are alike until an edit parts the two, and the edited one builds arrays anew.
TEST(WholeMolecule, ColumnsReadOnFirstNeedAnswerForEachMolecule) {
  KxDefaultMol source;
  ASSERT_TRUE(ReadPdb(std::string(PdbDir()) + "1LCD.pdb.gz", source));
  const Idx carbons = Whole(source, "elem C");
  KxDefaultMol copy(source);
  KxAtomBase* first = Atoms(source)[carbons.front()];
  const std::string name = first->GetName();
  const KxResidue residue = KxChem::KxAtomGetResidue(*first);
  first->SetName("QQ");
  KxResidue renamed = residue;
  renamed.SetName("QQQ");
  renamed.SetChainID("Q");
  KxChem::KxAtomSetResidue(*first, renamed);

  EXPECT_EQ(Whole(copy, "name QQ or resn QQQ or chain Q"), Idx{});
  EXPECT_EQ(Whole(source, "name QQ and resn QQQ and chain Q"), Idx{carbons.front()});
  EXPECT_EQ(Whole(copy, "elem C"), carbons);
  const Idx sameName = Whole(copy, "name \"" + KxSel::TrimSpaces(name) + "\"");
  EXPECT_NE(std::find(sameName.begin(), sameName.end(), carbons.front()), sameName.end());
  ExpectAgreement(copy, "copy filled after its source changed");
  ExpectAgreement(source, "edited source");
}

// Answers kept for repeated texts serve only the molecule as it is: an edit is seen by the
// next call, more texts than are kept still answer right, and a functor that keeps the sets of
// its first expansion (whatever the edits since) never hands them to fresh functors.
TEST(WholeMolecule, RepeatedTextsAnswerForTheMoleculeAsItIsNow) {
  KxDefaultMol mol;
  Generate(mol, 600, 2, 5);
  const Idx five = Whole(mol, "resi 5");
  ASSERT_FALSE(five.empty());
  EXPECT_EQ(Whole(mol, "resi 5"), five);
  KxAtomBase* moved = Atoms(mol)[five.front()];
  KxResidue residue = KxChem::KxAtomGetResidue(*moved);
  residue.SetResidueNumber(6);
  KxChem::KxAtomSetResidue(*moved, residue);
  EXPECT_EQ(Whole(mol, "resi 5"), Idx(five.begin() + 1, five.end()));

  const char* const texts[] = {"name CA", "water", "chain A", "resi 1-9", "elem O", "not water",
                               "backbone", "heavy", "protein and name CA", "name C*", "resi 5"};
  for (int round = 0; round < 2; ++round)
    for (const char* text : texts) EXPECT_EQ(Whole(mol, text), AtomByAtom(mol, text)) << text;

  // Children that distance and expansion nodes evaluate over every atom are kept as roots are.
  for (const char* text : {"water around 3", "byres (resn LIG)", "(name CA) expand 4"}) {
    const Idx first = Whole(mol, text);
    EXPECT_EQ(Whole(mol, text), first) << text;
    EXPECT_EQ(first, AtomByAtom(mol, text)) << text;
  }
  KxChem::KxAtomSetResidue(*Atoms(mol)[0], Residue("HOH", 999));
  for (const char* text : {"water around 3", "byres (resn LIG)", "(name CA) expand 4", "water"})
    EXPECT_EQ(Whole(mol, text), AtomByAtom(mol, text)) << text;

  KxSelect early(mol, "byres (resi 5)");
  const Idx before = early.SelectedIndices();
  residue.SetResidueNumber(5);
  KxChem::KxAtomSetResidue(*moved, residue);
  EXPECT_EQ(early.SelectedIndices(), before);
  EXPECT_EQ(Whole(mol, "byres (resi 5)"), AtomByAtom(mol, "byres (resi 5)"));
  EXPECT_NE(Whole(mol, "byres (resi 5)"), before);
  EXPECT_EQ(early.SelectedIndices(), before);
}

// The spatial index a molecule keeps serves new selections only while every coordinate is as it
// was: a move of one atom, of all of them (SetCoords) or their clearing is seen by the next
// selection, as on a molecule read afresh; a functor keeps the index it started with.
TEST(WholeMolecule, KeptSpatialIndexFollowsCoordinateEdits) {
  KxDefaultMol mol;
  const KxResidue lig = Residue("LIG", 1), ala = Residue("ALA", 2);
  AddAtom(mol, 6, 0, 0, 0, "C1", &lig);
  KxAtomBase* near = AddAtom(mol, 6, 3, 0, 0, "CA", &ala);
  AddAtom(mol, 6, 30, 0, 0, "CB", &ala);
  const std::string text = "resn LIG around 5";
  EXPECT_EQ(Whole(mol, text), Idx{1});
  KxSelect early(mol, text);
  EXPECT_EQ(early.SelectedIndices(), Idx{1});
  const uint64_t stamp = mol.GetChangeStamp();

  const float far[3] = {40, 0, 0};
  mol.SetAtomCoords(near, far);
  ASSERT_EQ(mol.GetChangeStamp(), stamp);  // coordinates carry no stamp
  EXPECT_EQ(Whole(mol, text), Idx{});
  EXPECT_EQ(AtomByAtom(mol, text), Idx{});
  EXPECT_EQ(early.SelectedIndices(), Idx{1});

  const float all[9] = {0, 0, 0, 50, 0, 0, 4, 0, 0};
  mol.SetCoords(all);
  EXPECT_EQ(Whole(mol, text), Idx{2});
  EXPECT_EQ(Whole(mol, "(resn LIG) expand 4.5"), (Idx{0, 2}));
  KxDefaultMol copy(mol);
  EXPECT_EQ(Whole(copy, text), Idx{2});
  const float back[3] = {100, 0, 0};
  copy.SetAtomCoords(Atoms(copy)[2], back);
  EXPECT_EQ(Whole(copy, text), Idx{});
  EXPECT_EQ(Whole(mol, text), Idx{2});

  mol.ClearCoords();
  EXPECT_EQ(Whole(mol, text), (Idx{1, 2}));
  EXPECT_EQ(Whole(mol, "all beyond 1"), Idx{});
}
