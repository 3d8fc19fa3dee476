// The SLN writer: exact texts of hand-checked molecules, attribute brackets, hydrogen counts,
// branches and ring closures, titles, and a 100,000-atom chain on the writer's own stacks.
#include "chem/formats/tripos/sln_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/mol_handles.h"
#include "chem/notation/smiles/smiles_parser.h"

namespace KxChem {
namespace {

std::string SLN(const char* smiles, const char* title = "") {
  KxGraphMol mol;
  EXPECT_TRUE(KxParseSmiles(*mol, smiles, false, false)) << smiles;
  mol->SetTitle(title);
  std::string text = "left over";
  KxWriteSLNFile(text, *mol);
  return text;
}

TEST(SLNWriter, HandCheckedTexts) {
  struct Case {
    const char* smiles;
    const char* title;
    const char* sln;
  } cases[] = {
      {"CCO", "ethanol", "CH3CH2OH<name=ethanol>"},
      {"c1ccccc1", "", "C[1]H:CH:CH:CH:CH:CH:@1"},
      {"[NH4+]", "", "N[+]H4"},
      {"[Ca+2].[O-]C(=O)C", "", "Ca[+2].O[-]C(=O)CH3"},
      {"[O-2]", "", "O[-2]"},
      {"[NH2+]1CCCC1", "", "N[1:+]H2CH2CH2CH2CH2@1"},
      {"CC(C)O", "", "CH3CH(CH3)OH"},
      // A double bond is taken before a single one, a lower input position before a higher.
      {"OC=O", "", "OHCH=O"},
      {"C(O)=O", "", "CH(=O)OH"},
      {"C#N", "", "CH#N"},
      // A ring closure is taken before a child and written first, in its own branch.
      {"C1CCCCC1C", "", "C[1]H2CH2CH2CH2CH2CH(@1)CH3"},
      // Two rings closing on one atom share its id; ids go in writing order.
      {"C12CC1CC2", "", "C[1]HCH2CH(@1)CH2CH2@1"},
      {"C1CC2CCC1C2", "", "C[1]H2CH2C[2]HCH2CH2CH(@1)CH2@2"},
      {"[Na+].[Cl-]", "", "Na[+].Cl[-]"},
      {"*C", "", "AnyCH3"},
      {"[H][H]", "", "HH"},
      // Hydrogens that stay atoms: charged, or the only partner of a stereo double bond's end.
      {"[H+]", "", "H[+]"},
      {"C[H+]", "", "CH3-H[+]"},
      {"[H]/C=C/F", "", "HCH=CHF"},
      {"F/C=C/[H]", "", "FCH=CH-H"},
      // Isotopes and stereo are not written; such hydrogens fold.
      {"[2H]C([2H])([2H])[13CH2][C@@H](F)Cl", "", "CH3CH2CH(F)Cl"},
  };
  for (const Case& c : cases) EXPECT_EQ(SLN(c.smiles, c.title), c.sln) << c.smiles;
}

TEST(SLNWriter, Titles) {
  struct Case {
    const char* title;
    const char* sln;
  } cases[] = {
      {"ethanol", "CH3CH2OH<name=ethanol>"},
      {"ethyl alcohol", "CH3CH2OH<name=\"ethyl alcohol\">"},
      {"a;b", "CH3CH2OH<name=\"a;b\">"},
      {"a>b", "CH3CH2OH<name=\"a>b\">"},
      {"say\"when\"", "CH3CH2OH<name=say\"when\">"},
      {"two\nlines\r", "CH3CH2OH<name=\"two lines \">"},
  };
  for (const Case& c : cases) EXPECT_EQ(SLN("CCO", c.title), c.sln) << c.title;
  KxGraphMol empty;
  std::string text = "left over";
  KxWriteSLNFile(text, *empty);
  EXPECT_EQ(text, "");
  empty->SetTitle("nothing here");
  KxWriteSLNFile(text, *empty);
  EXPECT_EQ(text, "<name=\"nothing here\">");
}

TEST(SLNWriter, AtomText) {
  KxGraphMol mol;
  KxAtomBase* atom = mol->NewAtom(7);
  struct Case {
    unsigned z;
    int charge;
    unsigned hydrogens, id;
    const char* text;
  } cases[] = {
      {7, 0, 0, 0, "N"},           {7, 1, 4, 0, "N[+]H4"},     {7, -1, 1, 0, "N[-]H"},
      {7, 3, 0, 0, "N[+3]"},       {6, 1, 2, 1, "C[1:+]H2"},   {6, -2, 0, 12, "C[12:-2]"},
      {6, 0, 3, 7, "C[7]H3"},      {0, 0, 0, 0, "Any"},        {119, 0, 1, 0, "AnyH"},
      {17, 0, 0, 0, "Cl"},
  };
  for (const Case& c : cases) {
    atom->SetAtomicNum(c.z);
    atom->SetFormalCharge(c.charge);
    std::string text = "x";
    KxSLNAtomText(text, *atom, c.hydrogens, c.id);
    EXPECT_EQ(text, std::string("x") + c.text);
  }
}

TEST(SLNWriter, LongChainOnExplicitStacks) {
  KxGraphMol mol;
  constexpr unsigned kAtoms = 100000;
  KxAtomBase* first = nullptr;
  KxAtomBase* previous = nullptr;
  for (unsigned i = 0; i < kAtoms; ++i) {
    KxAtomBase* atom = mol->NewAtom(6);
    atom->SetImplicitHCount(2);
    if (previous) mol->NewBond(previous, atom, 1);
    previous = atom;
    if (!first) first = atom;
  }
  // A ring: the deepest atom closes on the first.
  mol->NewBond(previous, first, 1);
  std::string text;
  KxWriteSLNFile(text, *mol);
  std::string expected = "C[1]H2";
  for (unsigned i = 2; i < kAtoms; ++i) expected += "CH2";
  expected += "CH2@1";
  EXPECT_EQ(text, expected);
}

TEST(SLNWriter, ThroughTheWriteDispatchWithTriposAromaticity) {
  KxGraphMol mol;
  ASSERT_TRUE(KxParseSmiles(*mol, "C1=CC=CC=C1O", false, false));
  mol->SetTitle("phenol");
  kxmolostream out;
  ASSERT_TRUE(out.openstring());
  ASSERT_TRUE(out.SetFormat(KxFormat::SLN));
  EXPECT_EQ(KxWriteMoleculeByFormat(out, *mol), KxWriteStatus::Written);
  EXPECT_EQ(out.GetString(), "C[1]H:CH:CH:CH:CH:C(:@1)OH<name=phenol>\n");
}

}  // namespace
}  // namespace KxChem
