// The SMILES formats read through a molecule stream: one molecule per line.
#include <gtest/gtest.h>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/chem_predicates.h"
#include "chem/model/group_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/notation/smiles/smiles_test_util.h"

using namespace KxChemTest;

namespace smiles_line_parsers_test {

// Reads every molecule of the text: titles and atom counts, failed records skipped.
std::vector<std::pair<std::string, unsigned>> ReadAll(const std::string& text, unsigned format,
                                                      unsigned flavor, std::string* messages = nullptr) {
  kxmolistream in;
  EXPECT_TRUE(in.SetFormat(format));
  EXPECT_TRUE(in.SetFlavor(format, flavor));
  EXPECT_TRUE(in.openstring(text));
  std::vector<std::pair<std::string, unsigned>> out;
  KxDefaultMol mol;
  // Stderr is captured around the whole loop, so the reports of failed records can be handed back
  // and do not clutter the test log.
  testing::internal::CaptureStderr();
  while (KxReadMolecule(in, mol)) out.push_back({mol.GetTitle(), mol.NumAtoms()});
  const std::string err = testing::internal::GetCapturedStderr();
  if (messages) *messages = err;
  return out;
}

using Read = std::vector<std::pair<std::string, unsigned>>;

TEST(SmilesLineParsers, EachLineIsAMolecule) {
  // Six lines give three molecules: the comment line and the empty line yield nothing, and the
  // line titled broken leaves both ring 1 and a branch open, so it is reported and skipped.
  const std::string text = "CCO ethanol\n# a comment\nc1ccccc1\tbenzene\n\nC1CC(C broken\n[NH4+] ammonium\n";
  for (unsigned format : {KxFormat::SMI, KxFormat::USM, KxFormat::ISM, KxFormat::CAN, KxFormat::CXSMILES}) {
    std::string messages;
    EXPECT_EQ(ReadAll(text, format, KxGetDefaultIFlavor(format), &messages),
              (Read{{"ethanol", 3}, {"benzene", 6}, {"ammonium", 1}}))
        << format;
    EXPECT_NE(messages.find("Error reading molecule \"broken\""), std::string::npos) << messages;
  }
}

TEST(SmilesLineParsers, FlavourBitsChooseStrictAndSkipKekule) {
  // 0x4000 holds neither the strict nor the skip bit, so the leading branch is accepted and "(C)C"
  // reads as two bonded carbons.
  EXPECT_EQ(ReadAll("(C)C a\nCC b\n", KxFormat::SMI, 0x4000), (Read{{"a", 2}, {"b", 2}}));
  // 0x4001 adds the strict bit 0x1: an opening parenthesis with no atom before it now fails the
  // first record, and reading goes on with the second.
  EXPECT_EQ(ReadAll("(C)C a\nCC b\n", KxFormat::SMI, 0x4001), (Read{{"b", 2}}));

  kxmolistream in;
  // 0x4002 sets bit 0x2, so the codes become orders: all six ring bonds end with order 5 and the
  // parser warns about it.
  ASSERT_TRUE(in.SetFlavor(KxFormat::SMI, 0x4002));
  ASSERT_TRUE(in.openstring("c1ccccc1\n"));
  KxDefaultMol mol;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(KxReadMolecule(in, mol));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("skipping kekulization"), std::string::npos);
  EXPECT_EQ(KxCountBonds(mol, KxHasOrder(5)), 6u);
}

TEST(SmilesLineParsers, SmallRingCisTransIsCleared) {
  // The marks make cyclohexene's ring bond cis and the chain bond trans; read from a stream,
  // only the chain keeps its stereo.
  const std::string smiles = "C/1=C/CCCC1.F/C=C/F";
  // The direct parse never calls KxClearSmallRingBondStereo, so both the ring bond and the chain
  // bond count as specified.
  Parsed direct = ParseText(smiles);
  unsigned specified = 0;
  for (KxBondBase* b : Bonds(*direct.mol)) specified += b->HasStereoSpecified(KxStereoCisTrans);
  EXPECT_EQ(specified, 2u);

  kxmolistream in;
  // No format is set on this stream, so its default has to read SMILES. The same holds for the
  // plain stream in the next test.
  ASSERT_TRUE(in.openstring(smiles + "\n"));
  KxDefaultMol mol;
  ASSERT_TRUE(KxReadMolecule(in, mol));
  std::vector<KxBondBase*> stereo;
  for (KxBondBase* b : Bonds(mol))
    if (b->HasStereoSpecified(KxStereoCisTrans)) stereo.push_back(b);
  ASSERT_EQ(stereo.size(), 1u);
  // Tells which of the two marked bonds survived, since the count alone would also pass with the
  // ring bond.
  EXPECT_FALSE(stereo[0]->IsInRing());
}

TEST(SmilesLineParsers, CXSmilesFormatReadsTheBlock) {
  kxmolistream in;
  ASSERT_TRUE(in.SetFormat(KxFormat::CXSMILES));
  ASSERT_TRUE(in.openstring("C[C@H](F)O |&1:1| name\nC[C@H](F)O |&1:1| name\n"));
  KxDefaultMol mol;
  ASSERT_TRUE(KxReadMolecule(in, mol));
  // The title starts behind the closing bar, so the block leaves no trace in it.
  EXPECT_STREQ(mol.GetTitle(), "name");
  EXPECT_EQ(mol.NumGroups(), 1u);
  EXPECT_TRUE(KxHasMDLParity(mol));

  // The same line in a plain SMILES stream keeps the block as its title.
  kxmolistream plain;
  ASSERT_TRUE(plain.openstring("C[C@H](F)O |&1:1| name\n"));
  // The molecule still holds one group from the CXSMILES read, so the zero below also shows that a
  // new record does not inherit it.
  ASSERT_TRUE(KxReadMolecule(plain, mol));
  EXPECT_STREQ(mol.GetTitle(), "|&1:1| name");
  EXPECT_EQ(mol.NumGroups(), 0u);
}

}  // namespace smiles_line_parsers_test
