/*
 * Pins down the atom order at three levels: the table of per-residue name lists, the comparison of
 * two names by sign, and the reorder of whole molecules. Small molecules are built from Spec rows
 * and compared as label lists, so the expected order can be read off the test. Large ones are
 * compared pointer by pointer with a plain stable merge sort under KxPDBAtomOrderLess. That
 * reference has to be computed before KxPDBOrderAtoms runs, because both start from the molecule's
 * current order and leave ties in it. Random input comes from fixed seeds.
 */
#include "chem/perception/residue_atom_order.h"

#include "chem/model/default_mol.h"
#include "chem/model/mini_mol.h"
#include "chem/model/model_tags.h"
#include "chem/perception/residue_perception.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "system/iter_handle.h"
#include "chem/perception/residue_order_lists.h"
#include "chem/perception/perception_test_mols.h"
#include "platform/merge_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace KxChem {
namespace residue_atom_order_test {

// Reduces a comparison result to -1, 0 or 1, since KxComparePDBAtomNames promises only the sign
// and not the size of its result.
int Sign(int v) { return (v > 0) - (v < 0); }

// A list can serve two residues, with an otherIndex of 0 meaning there is no second one. The
// totals fit together: 26 lists for 31 residues means that five lists are shared.
TEST(ResidueOrderLists, CountsAndRows) {
  EXPECT_EQ(kKxResidueOrderListCount, 26u);
  std::set<unsigned> residues;
  unsigned users = 0;
  for (unsigned i = 0; i < kKxResidueOrderListCount; ++i) {
    const KxResidueOrderList& l = kKxResidueOrderLists[i];
    // Entries are packed four characters each with no separator, so the text length has to be four
    // times the count: 33 entries take 132 characters. A name written without its padding would
    // shift every entry after it.
    EXPECT_EQ(std::strlen(l.entries), 4 * l.count) << l.index;
    // The insert fails for an index already seen, so a residue claimed by two lists, or twice by
    // one list, is caught here.
    EXPECT_TRUE(residues.insert(l.index).second);
    ++users;
    if (l.otherIndex) {
      EXPECT_TRUE(residues.insert(l.otherIndex).second);
      ++users;
    }
  }
  EXPECT_EQ(users, 31u);
  const KxResidueOrderList& first = kKxResidueOrderLists[0];
  EXPECT_EQ(first.index, 35u);
  EXPECT_EQ(first.otherIndex, 41u);
  EXPECT_EQ(first.count, 33u);
  // Sixteen characters cover the first four entries: " O3P", " OXT", " P  " and " O1P".
  EXPECT_EQ(std::strncmp(first.entries, " O3P OXT P   O1P", 16), 0);
  const KxResidueOrderList& hem = kKxResidueOrderLists[22];
  EXPECT_EQ(hem.index, 112u);
  EXPECT_EQ(hem.count, 43u);
  EXPECT_EQ(std::strncmp(hem.entries, "FE   CHA", 8), 0);
  // Entry 5, counted from zero, starts at character 20; its inner blank belongs to the name " N
  // A".
  EXPECT_EQ(std::strncmp(hem.entries + 4 * 5, " N A", 4), 0);
  const KxResidueOrderList& last = kKxResidueOrderLists[25];
  EXPECT_EQ(last.index, 124u);
  EXPECT_STREQ(last.entries, " S   O  ");
}

TEST(KxComparePDBAtomNames, ByResidueKind) {
  struct Case { const char* res; const char* a; const char* b; int sign; };
  // The sign is that of a against b. In a residue with a list, a listed name comes before an
  // unlisted one, whatever the alphabet says: in ALA " CB " precedes " XX ", and " O  " precedes "
  // CB ". UNL, LIG and UNK give 0 even for different names, which lets a stable sort keep their
  // input order. XYZ and a null residue name still order their names.
  const Case cases[] = {
      {"ALA", " N  ", " CA ", -1}, {"ALA", " CB ", " O  ", 1}, {"ALA", " OXT", " CB ", 1},
      {"ALA", " N", " N  ", 0},                       // padded forms are equal
      {"ALA", " XX ", " CB ", 1}, {"ALA", " CB ", " XX ", -1},
      {"ALA", " XX1", " XX ", 1},                     // both unknown: generic comparison
      {"ALA", " HN ", " H  ", 0},                     // two spellings of one index
      {"UNL", " C1 ", " O1 ", 0}, {"LIG", " C1 ", " O1 ", 0}, {"UNK", " N  ", " CA ", 0},
      {"  A", " P  ", " O5'", -1}, {"  A", " O5'", " N9 ", -1}, {"  A", " O5*", " O5'", 1},
      {"  A", " O5*", " C5'", -1}, {"  A", " ZZ ", " C4 ", 1}, {" DA", " C4 ", " ZZ ", -1},
      {"HEM", "FE  ", " CHA", -1}, {"HEM", " N A", " C1A", -1},
      {"GOL", " C1 ", " O1 ", -1}, {"GOL", " O1 ", " C2 ", -1}, {"GOL", " C1 ", " C10", -1},
      {"GOL", " C10", " C1 ", 1}, {"XYZ", " C2 ", " C1 ", 1}, {nullptr, " C1 ", " O1 ", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sign(KxComparePDBAtomNames(c.res, c.a, c.b)), c.sign)
        << (c.res ? c.res : "(null)") << " '" << c.a << "' '" << c.b << "'";
}

// One atom to build. With res null only name and element are used; a blank alt means no alternate
// location.
struct Spec {
  const char* res;
  int number;
  const char* chain;
  const char* name;
  unsigned element;
  char alt;
};

// Builds the atoms in the given order (res null: no record); returns their labels in the
// molecule's order after KxPDBOrderAtoms.
std::vector<std::string> Ordered(const std::vector<Spec>& specs) {
  KxDefaultMol mol;
  for (const Spec& s : specs) {
    KxAtomBase* a = mol.NewAtom(s.element);
    a->SetName(s.name);
    // The name is already set at this point, so an atom without a record still has a label to be
    // recognised by.
    if (!s.res) continue;
    KxResidue r;
    r.SetName(s.res);
    r.SetResidueNumber(s.number);
    r.SetChainID(s.chain);
    r.SetAlternateLocation(s.alt);
    KxAtomSetResidue(*a, r);
  }
  EXPECT_TRUE(KxPDBOrderAtoms(mol));
  std::vector<std::string> out;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue& r = KxAtomGetResidue(**it);
    std::string label = (*it)->GetName();
    // An atom without a record reads as the shared default, whose chain is a blank, so the suffix
    // is added only for a stored record. " CA /AB" is thus chain A, alternate location B, while a
    // bare "C9" has no record.
    if (KxHasResidue(**it)) label += std::string("/") + r.GetChainID() + r.GetAlternateLocation();
    out.push_back(label);
  }
  return out;
}

using Labels = std::vector<std::string>;

// " OXT" lands after " CB ", and the unlisted " XX " comes after all listed names but still before
// the hydrogen, because heavy atoms are separated from hydrogens before names are compared.
TEST(KxPDBOrderAtoms, AlanineBackboneFirstHydrogensLast) {
  EXPECT_EQ(Ordered({{"ALA", 1, "A", " HB1", 1, ' '}, {"ALA", 1, "A", " CB ", 6, ' '},
                     {"ALA", 1, "A", " OXT", 8, ' '}, {"ALA", 1, "A", " O  ", 8, ' '},
                     {"ALA", 1, "A", " C  ", 6, ' '}, {"ALA", 1, "A", " CA ", 6, ' '},
                     {"ALA", 1, "A", " XX ", 6, ' '}, {"ALA", 1, "A", " N  ", 7, ' '}}),
            (Labels{" N  /A ", " CA /A ", " C  /A ", " O  /A ", " CB /A ", " OXT/A ", " XX /A ",
                    " HB1/A "}));
}

// The blank chain sorts after A and B, and atoms without records follow all residues. Among those,
// C9 stays ahead of C8 as in the input, since only the split between heavy atoms and hydrogens
// moves them.
TEST(KxPDBOrderAtoms, ChainsAltLocsAndAtomsWithoutRecords) {
  EXPECT_EQ(Ordered({{nullptr, 0, "", "H9", 1, ' '}, {"GLY", 1, "B", " CA ", 6, ' '},
                     {nullptr, 0, "", "C9", 6, ' '}, {"GLY", 1, " ", " CA ", 6, ' '},
                     {"GLY", 1, "A", " CA ", 6, 'B'}, {"GLY", 1, "A", " CA ", 6, 'A'},
                     {nullptr, 0, "", "C8", 6, ' '}, {"GLY", 1, "A", " N  ", 7, ' '}}),
            (Labels{" N  /A ", " CA /AA", " CA /AB", " CA /B ", " CA /  ", "C9", "C8", "H9"}));
}

TEST(KxPDBOrderAtoms, UnlKeepsInputOrderHeavyAtomsFirst) {
  EXPECT_EQ(Ordered({{"UNL", 1, "A", " O1 ", 8, ' '}, {"UNL", 1, "A", " H2 ", 1, ' '},
                     {"UNL", 1, "A", " C2 ", 6, ' '}, {"UNL", 1, "A", " H1 ", 1, ' '},
                     {"UNL", 1, "A", " C1 ", 6, ' '}}),
            (Labels{" O1 /A ", " C2 /A ", " C1 /A ", " H2 /A ", " H1 /A "}));
}

// A mini molecule cannot reorder its records: perception keeps its order instead of ending the
// process.
TEST(KxPDBOrderAtoms, MiniMoleculeKeepsItsOrder) {
  KxMiniMol mol;
  KxAtomBase* o = mol.NewAtom(8);
  KxAtomBase* h1 = mol.NewAtom(1);
  KxAtomBase* h2 = mol.NewAtom(1);
  mol.NewBond(o, h1, 1);
  mol.NewBond(o, h2, 1);
  EXPECT_FALSE(KxPDBOrderAtoms(mol));
  // Perception still has to name the residue although the reorder is refused; the indices checked
  // below show that the atoms stayed where they were.
  KxPerceiveResidues(mol, 0);
  EXPECT_EQ(KxAtomGetResidue(*o).GetName(), std::string("HOH"));
  EXPECT_EQ(o->GetIdx(), 0u);
  EXPECT_EQ(h2->GetIdx(), 2u);
}

// The atoms in the order of a stable merge sort under KxPDBAtomOrderLess, which defines the
// order also where it is no strict weak one.
std::vector<KxAtomBase*> MergeSorted(const KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms = KxChemTest::Atoms(mol);
  // The elements are themselves atom pointers, hence the double dereference. The callback answers
  // 1 only when the second element must come before the first; ordered and tied pairs both give 0,
  // so ties keep their input order.
  KxPlatform::KxMergeSort(atoms.data(), atoms.size(), sizeof(atoms[0]), [](const void* a, const void* b) {
    return KxPDBAtomOrderLess(**static_cast<KxAtomBase* const*>(b), **static_cast<KxAtomBase* const*>(a)) ? 1 : 0;
  });
  return atoms;
}

// Real entries with models, alternate locations, insert codes, waters, ligands and hydrogens,
// in file order and shuffled, with fragment numbers none, all positive and of mixed signs:
// the residue-by-residue order is the merge sort's.
TEST(KxPDBOrderAtoms, EqualsTheMergeSortOnRealEntries) {
  const char* const entries[] = {"1A8O.pdb.gz", "2BEG.pdb.gz", "1LCD.pdb.gz", "a_structure.pdb.gz",
                                 "disordered.pdb", "1SSU_mod.pdb"};
  struct Case {
    int fragments;
    bool shuffled;
  };
  std::mt19937 random(27);
  for (const char* entry : entries)
    for (const auto [fragments, shuffled] : {Case{0, false}, Case{0, true}, Case{1, true}, Case{2, true}}) {
        KxDefaultMol mol;
      ASSERT_TRUE(KxChemTest::ReadPdbAtoms(std::string(KxChemTest::PdbDir()) + entry, mol)) << entry;
      std::vector<KxAtomBase*> atoms = KxChemTest::Atoms(mol);
      // With fragments 0 the loop ends at once and the records stay as read from the entry.
      for (size_t i = 0; fragments && i < atoms.size(); ++i) {
        KxResidue r = KxAtomGetResidue(*atoms[i]);
        // Positive by residue number; mixed: every fifth residue without a fragment.
        const int number = r.GetResidueNumber() % 7 + 1;
        // Residue 10 gets fragment 10 % 7 + 1 = 4 in case 1, but 0 in case 2 because 10 is
        // divisible by 5.
        r.SetFragmentNumber(fragments == 2 && r.GetResidueNumber() % 5 == 0 ? 0 : number);
        KxAtomSetResidue(*atoms[i], r);
      }
      // The vector is shuffled first and then imposed on the molecule, so both hold the same order
      // and the removal of records below goes by atom position.
      if (shuffled) {
        std::shuffle(atoms.begin(), atoms.end(), random);
        mol.OrderAtoms(atoms);
      }
      // Some atoms without a record.
      for (size_t i = 0; i < atoms.size(); i += 97) atoms[i]->DeleteData(KxTagResidue);
      // Has to follow the last change to the records and precede the reorder; taken afterwards, it
      // would sort atoms that are already in order and could hide a wrong treatment of ties.
      const std::vector<KxAtomBase*> expected = MergeSorted(mol);
      ASSERT_TRUE(KxPDBOrderAtoms(mol));
      EXPECT_TRUE(KxChemTest::Atoms(mol) == expected) << entry << " fragments " << fragments << " shuffled " << shuffled;
    }
}

// Residues out of order whose texts take every special case of the residue order: the blank
// id last, empty and prefix texts, bytes above 127, signed insert codes, and texts too long to
// rank as numbers (present or not). The residue-by-residue order is the merge sort's.
TEST(KxPDBOrderAtoms, EqualsTheMergeSortOnEveryTextCase) {
  std::mt19937 random(5);
  // The second round adds one eight-character chain and one such name, so the long texts are
  // compared with the short ones in the same molecule.
  for (bool longTexts : {false, true}) {
    std::vector<std::string> chains = {"A", "AB", "", " ", "\xC3", "B"};
    std::vector<std::string> names = {"ALA", "AL", "\xC3LA", "GLY", "HOH"};
    if (longTexts) {
      chains.push_back("ABCDEFGH");
      names.push_back("LONGNAME");
    }
    KxDefaultMol mol;
    for (const std::string& chain : chains)
      for (const std::string& name : names)
        for (const char* entity : {" ", "1", "12"})
          for (char icode : {' ', 'A', char(0xC3)})
            for (int model : {0, 2}) {
              // Each combination of the loops is one residue with two atoms: 6 * 5 * 3 * 3 * 2 =
              // 540 residues in the first round, 7 * 6 * 3 * 3 * 2 = 756 in the second.
              KxResidue r;
              r.SetName(name);
              r.SetChainID(chain);
              r.SetEntityID(entity);
              r.SetInsertCode(icode);
              r.SetModelNumber(model);
              // Gives -1, 0 or 1. The cast comes before the subtraction because the generator is
              // unsigned and 0 - 1 would wrap.
              r.SetResidueNumber(int(random() % 3) - 1);
              r.SetFragmentNumber(int(random() % 2) + 1);
              for (const char* atomName : {" CA ", " N  "}) {
                KxAtomBase* a = mol.NewAtom(6);
                a->SetName(atomName);
                KxAtomSetResidue(*a, r);
              }
            }
    std::vector<KxAtomBase*> atoms = KxChemTest::Atoms(mol);
    // The atoms were created residue by residue; the shuffle scatters the two atoms of each
    // residue, so they have to be brought together again.
    std::shuffle(atoms.begin(), atoms.end(), random);
    mol.OrderAtoms(atoms);
    const std::vector<KxAtomBase*> expected = MergeSorted(mol);
    ASSERT_TRUE(KxPDBOrderAtoms(mol));
    EXPECT_TRUE(KxChemTest::Atoms(mol) == expected) << "long texts " << longTexts;
  }
}

}  // namespace residue_atom_order_test
}  // namespace KxChem
