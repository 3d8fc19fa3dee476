// The comparator behind the round-trip tests finds each kind of difference it is meant to find,
// and a skipped aspect only when it is not skipped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chem/cif/cif_block_data.h"
#include "chem/model/default_mol.h"
#include "chem/model/model_test_util.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "system/tag_data.h"

namespace KxSystem {
namespace mol_compare_test {

using KxChem::Atoms;
using KxChem::Bonds;
using KxChem::KxDefaultMol;
using KxChem::KxMolBase;
using kxb_test::KxCompareMols;
using kxb_test::KxMolCompareSkip;

// Atoms N, C, H (the parser makes the stereo centre's hydrogen an atom), C, C, C, C, O, O-; the
// double bond C4=C5 is bond 4.
KxDefaultMol Alanine() {
  KxDefaultMol mol;
  EXPECT_TRUE(KxChem::KxParseSmiles(mol, "N[C@@H](C)/C=C/C(=O)[O-]", false, false));
  const float xyz[3] = {1.5f, -2.0f, 0.25f};
  mol.SetAtomCoords(Atoms(mol)[0], xyz);
  return mol;
}

// Each row changes one thing on a fresh molecule and is judged twice. With nothing skipped, at
// least one difference must come back; with the row's own skip set, none may remain. The second
// check is the stricter one, since it also fails if the change leaks into an aspect outside the
// skip.
TEST(MolCompare, FindsEachDifference) {
  struct Case {
    const char* what;
    std::function<void(KxMolBase&)> change;
    std::function<void(KxMolCompareSkip&)> skipIt;  // a skip that hides it; null: nothing does
  };
  // Rows with a null skip belong to checks that CompareGraphs makes unconditionally, so no flag
  // could hide them. A new flag in KxMolCompareSkip needs a row here with a skipIt, or nothing in
  // this table shows that it works.
  const Case cases[] = {
      {"element", [](KxMolBase& m) { Atoms(m)[2]->SetAtomicNum(7); }, nullptr},
      {"isotope", [](KxMolBase& m) { Atoms(m)[2]->SetIsotope(13); }, nullptr},
      {"charge", [](KxMolBase& m) { Atoms(m)[8]->SetFormalCharge(0); }, nullptr},
      {"implicit H", [](KxMolBase& m) { Atoms(m)[2]->SetImplicitHCount(2); }, nullptr},
      {"aromatic", [](KxMolBase& m) { Atoms(m)[2]->SetAromatic(true); }, nullptr},
      {"atom stereo",
       [](KxMolBase& m) {
         // A stereo value has meaning only for a given neighbour order, so the same list serves
         // for reading and for setting. A 2 becomes 3 and everything else becomes 2, which makes
         // the new value differ from the parsed one whichever way the centre was read.
         const std::vector<KxChem::KxAtomBase*> nbrs = KxChem::NbrsOf(*Atoms(m)[1]);
         Atoms(m)[1]->SetStereo(nbrs, 57, Atoms(m)[1]->GetStereo(nbrs, 57) == 2 ? 3 : 2);
       },
       nullptr},
      {"bond order", [](KxMolBase& m) { Bonds(m)[0]->SetOrder(2); }, nullptr},
      {"bond stereo", [](KxMolBase& m) { Bonds(m)[4]->SetStereo({Atoms(m)[1], Atoms(m)[6]}, 64, 3); }, nullptr},
      {"molecule data", [](KxMolBase& m) { m.SetData<int>("count", 3); }, nullptr},
      {"coordinate sign of zero",
       [](KxMolBase& m) {
         // As numbers -0.0 and 0.0 are equal, so a plain comparison would miss this. CompareCoords
         // compares the bit patterns, where the sign bit of x alone makes the difference.
         const float xyz[3] = {-0.0f, 0.0f, 0.0f};
         m.SetAtomCoords(Atoms(m)[1], xyz);
       },
       [](KxMolCompareSkip& s) { s.coordinates = true; }},
      {"title", [](KxMolBase& m) { m.SetTitle("other"); }, [](KxMolCompareSkip& s) { s.title = true; }},
      {"dimension", [](KxMolBase& m) { m.SetDimension(2); }, [](KxMolCompareSkip& s) { s.dimension = true; }},
      {"energy", [](KxMolBase& m) { m.SetEnergy(1.0); }, [](KxMolCompareSkip& s) { s.energy = true; }},
      {"atom name", [](KxMolBase& m) { Atoms(m)[0]->SetName("N1"); }, [](KxMolCompareSkip& s) { s.namesAndTypes = true; }},
      {"atom type", [](KxMolBase& m) { Atoms(m)[0]->SetType("N.3"); }, [](KxMolCompareSkip& s) { s.namesAndTypes = true; }},
      {"bond type", [](KxMolBase& m) { Bonds(m)[0]->SetType("ar"); }, [](KxMolCompareSkip& s) { s.namesAndTypes = true; }},
      {"atom int type", [](KxMolBase& m) { Atoms(m)[0]->SetIntType(9); }, [](KxMolCompareSkip& s) { s.intTypes = true; }},
      {"bond int type", [](KxMolBase& m) { Bonds(m)[0]->SetIntType(9); }, [](KxMolCompareSkip& s) { s.intTypes = true; }},
      {"partial charge", [](KxMolBase& m) { Atoms(m)[0]->SetPartialCharge(-0.25); },
       [](KxMolCompareSkip& s) { s.charges = true; }},
      {"radius", [](KxMolBase& m) { Atoms(m)[0]->SetRadius(1.55); }, [](KxMolCompareSkip& s) { s.radii = true; }},
      {"residue",
       [](KxMolBase& m) {
         // ResidueText gives "none" for an atom without a residue and a line of fields otherwise,
         // with the chain among them.
         KxChem::KxResidue r;
         r.SetChainID("B");
         KxChem::KxAtomSetResidue(*Atoms(m)[0], r);
       },
       [](KxMolCompareSkip& s) { s.residues = true; }},
      {"SD pair", [](KxMolBase& m) { KxChem::KxAddSDData(m, "ID", "7"); }, [](KxMolCompareSkip& s) { s.tagData = true; }},
      {"PDB record", [](KxMolBase& m) { KxChem::KxAddPDBData(m, "REMARK", "2"); }, [](KxMolCompareSkip& s) { s.tagData = true; }},
      {"CIF block text", [](KxMolBase& m) { KxChem::KxSetCIFBlockData(m, "data_x\n"); },
       [](KxMolCompareSkip& s) { s.tagData = true; }},
      {"atom data", [](KxMolBase& m) { Atoms(m)[3]->SetData<std::string>("label", "x"); },
       [](KxMolCompareSkip& s) { s.atomBondData = true; }},
      {"group", [](KxMolBase& m) { m.NewGroup(5, std::vector<KxChem::KxAtomBase*>{Atoms(m)[0]}); },
       [](KxMolCompareSkip& s) { s.groups = true; }},
  };
  const KxBinaryIOHandler& handler = kxb_test::KxMolRecordTestHandler();
  const KxDefaultMol base = Alanine();
  // Two molecules built separately must compare equal first; without this, the inequality checks
  // below could pass for a reason unrelated to the change.
  EXPECT_EQ(KxCompareMols(base, Alanine(), KxMolCompareSkip(), handler), std::vector<std::string>{});
  for (const Case& c : cases) {
    // Built anew for each row, because changes left over from earlier rows would show up in the
    // skipped comparison.
    KxDefaultMol changed = Alanine();
    c.change(changed);
    EXPECT_NE(KxCompareMols(base, changed, KxMolCompareSkip(), handler), std::vector<std::string>{}) << c.what;
    if (!c.skipIt) continue;
    // All flags start false and the row sets one, so an empty result is owed to that flag alone.
    KxMolCompareSkip skip;
    c.skipIt(skip);
    EXPECT_EQ(KxCompareMols(base, changed, skip, handler), std::vector<std::string>{}) << c.what;
  }
}

// Both molecules hold the same two pairs, in opposite order. The counts agree at 2, and the
// difference comes from comparing by position: pair 0 is "first" on one side and "second" on the
// other.
TEST(MolCompare, TagDataPairsCountInOrder) {
  const KxBinaryIOHandler& handler = kxb_test::KxMolRecordTestHandler();
  KxDefaultMol a = Alanine(), b = Alanine();
  KxChem::KxAddSDData(a, "first", "1");
  KxChem::KxAddSDData(a, "second", "2");
  KxChem::KxAddSDData(b, "second", "2");
  KxChem::KxAddSDData(b, "first", "1");
  EXPECT_NE(KxCompareMols(a, b, KxMolCompareSkip(), handler), std::vector<std::string>{});
  // A long value is shown by its start and size, not whole.
  KxDefaultMol c = Alanine(), d = Alanine();
  KxChem::KxSetCIFBlockData(c, std::string(5000, 'x'));
  // The two values share their first 80 characters, which is all that Shown keeps, so the
  // differing last character is never displayed and the sizes have to tell them apart.
  KxChem::KxSetCIFBlockData(d, std::string(5000, 'x') + "y");
  const std::vector<std::string> diffs = KxCompareMols(c, d, KxMolCompareSkip(), handler);
  // Pair count and name agree, which leaves the value as the one difference. It is asserted
  // because the next lines index the list.
  ASSERT_EQ(diffs.size(), 1u);
  // Each side is cut to 80 characters plus "... (5001 bytes)", 96 in all, so two sides and " vs "
  // take 196 and the rest of the limit is left for the place. Uncut, the text would pass 10000.
  EXPECT_LT(diffs[0].size(), 300u) << diffs[0];
  EXPECT_NE(diffs[0].find("5001 bytes"), std::string::npos) << diffs[0];
}

}  // namespace mol_compare_test
}  // namespace KxSystem
