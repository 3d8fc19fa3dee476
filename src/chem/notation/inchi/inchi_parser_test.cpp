/*
 * Checks the parser from the text to the finished molecule: the split of the line, the failures
 * with their warnings, and round trips that write the molecule again with KxCreateInChI and
 * compare the texts. The local Parse gives each result a fresh molecule and the warnings of that
 * one call, so a test can look at both. The last test generates and parses from several threads at
 * once and holds them to what a single thread got before.
 */
#include "chem/notation/inchi/inchi_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/elements.h"
#include "chem/model/group_base.h"
#include "chem/model/model_tags.h"
#include "chem/notation/inchi/inchi_generation.h"
#include "chem/notation/inchi/inchi_nominal_masses.h"
#include "chem/notation/inchi/inchi_test_util.h"
#include "system/iter_handle.h"

namespace inchi_parser_test {

using namespace KxChemTest;
using KxSystem::KxIter;

// Shared by the tests and by the threads of the last one, so it must stay unchanged after it is
// made.
const std::unique_ptr<KxInChIOptions> kDefault = KxMakeInChIOptions(0x4082);

struct Read {
  bool ok;
  std::string messages;
  std::unique_ptr<KxDefaultMol> mol = std::make_unique<KxDefaultMol>();
};

Read Parse(const std::string& line) {
  Read r;
  // The warnings of the parse land in r.messages, while the lambda's result becomes ok.
  r.ok = Captured(r.messages, [&] { return KxParseInChI(*r.mol, line); });
  return r;
}

std::string AuxInfo(const KxMolBase& mol) { return mol.GetData<std::string>("InChIAuxInfo"); }

TEST(InChIParser, MethaneIsOneCarbonWithFourHydrogens) {
  Read r = Parse("InChI=1S/CH4/h1H4");
  ASSERT_TRUE(r.ok) << r.messages;
  ASSERT_EQ(r.mol->NumAtoms(), 1u);
  KxAtomBase* c = KxIter<KxAtomBase>(r.mol->GetAtoms()).operator*();
  EXPECT_EQ(c->GetAtomicNum(), 6u);
  EXPECT_EQ(c->GetImplicitHCount(), 4u);
  EXPECT_STREQ(r.mol->GetTitle(), "");
  EXPECT_EQ(r.messages, "");
}

TEST(InChIParser, TheLineSplitsIntoInChITitleAndAuxInfo) {
  const struct {
    const char* line;
    const char* title;
    const char* aux;
  } cases[] = {
      {"InChI=1S/CH4/h1H4 methane", "methane", ""},
      {"InChI=1S/CH4/h1H4\tmethane gas", "methane gas", ""},
      {"InChI=1S/CH4/h1H4\vmethane", "methane", ""},
      {"InChI=1S/CH4/h1H4 AuxInfo=1/0/N:1/rA:1C/rB:/rC:;", "", "AuxInfo=1/0/N:1/rA:1C/rB:/rC:;"},
      {"InChI=1S/CH4/h1H4 methane AuxInfo=1/0/N:1", "methane", "AuxInfo=1/0/N:1"},
      {"InChI=1S/CH4/h1H4 methane\r\n", "methane", ""},
      {"InChI=1S/CH4/h1H4\r\n", "", ""},
  };
  // Each line carries the same methane InChI, so one atom is expected whatever follows. A blank, a
  // tab and a vertical tab each end the InChI, while later blanks stay in the title. Where AuxInfo
  // follows directly, the blank before it goes with it and the title stays empty.
  for (const auto& c : cases) {
    Read r = Parse(c.line);
    EXPECT_TRUE(r.ok) << c.line << r.messages;
    EXPECT_EQ(r.mol->NumAtoms(), 1u) << c.line;
    EXPECT_STREQ(r.mol->GetTitle(), c.title) << c.line;
    EXPECT_EQ(AuxInfo(*r.mol), c.aux) << c.line;
  }
}

TEST(InChIParser, TextsTheLibraryReadsAsNothingFail) {
  // "garbage" and "InChI=1S/" reach the library and come back without atoms. The empty line and
  // the bare AuxInfo leave no InChI after the split, so they fail before the child is asked.
  for (const char* line : {"garbage", "", "InChI=1S/", "AuxInfo=1/0/N:1"}) {
    Read r = Parse(line);
    EXPECT_FALSE(r.ok) << line;
    EXPECT_EQ(r.mol->NumAtoms(), 0u);
    // With AuxInfo at the start nothing is left as the InChI, and the warning quotes an empty
    // text.
    const std::string inchi = std::string(line).rfind("AuxInfo", 0) == 0 ? "" : line;
    EXPECT_NE(r.messages.find("KxParseInChI failed on '" + inchi + "'"), std::string::npos) << r.messages;
  }
  Read aux = Parse("AuxInfo=1/0/N:1");
  EXPECT_EQ(AuxInfo(*aux.mol), "AuxInfo=1/0/N:1");

  // The library's log follows the failure.
  Read refused = Parse("InChI=1S/C2H6O/c1-2-9 ethanol");
  EXPECT_FALSE(refused.ok);
  // The title is set before the library sees the text, so a refusal does not take it away.
  EXPECT_STREQ(refused.mol->GetTitle(), "ethanol");
  EXPECT_NE(refused.messages.find("Warning: KxParseInChI failed on 'InChI=1S/C2H6O/c1-2-9'"), std::string::npos);
  EXPECT_NE(refused.messages.find("Warning: LibInChI: "), std::string::npos);
}

TEST(InChIParser, TextsThatCrashTheLibraryFailAndTheNextParseWorks) {
  // A repeat count beyond the formula's: the library writes past its tables.
  Read crash = Parse("InChI=1S/2CH4/h999*1H4");
  EXPECT_FALSE(crash.ok);
  EXPECT_EQ(crash.mol->NumAtoms(), 0u);
  EXPECT_NE(crash.messages.find("KxParseInChI failed on 'InChI=1S/2CH4/h999*1H4'"), std::string::npos);
  EXPECT_NE(crash.messages.find("the InChI library process ended on signal"), std::string::npos) << crash.messages;
  EXPECT_TRUE(Parse("InChI=1S/CH4/h1H4").ok);
}

// InChIs as the library writes them come back unchanged through a molecule.
TEST(InChIParser, InChIsRoundTrip) {
  // Between them the texts have tetrahedral centres on carbon and sulfur, double bonds of both
  // parities, isotopes, charge and proton layers, a centre marked "?" and a second component.
  const char* inchis[] = {
      "InChI=1S/C2H7NO/c1-2(3)4/h2,4H,3H2,1H3/t2-/m1/s1",
      "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m0/s1",
      "InChI=1S/C4H8/c1-3-4-2/h3-4H,1-2H3/b4-3+",
      "InChI=1S/C4H8/c1-3-4-2/h3-4H,1-2H3/b4-3-",
      "InChI=1S/C2H2ClF/c3-1-2-4/h1-2H/b2-1-",
      "InChI=1S/C2H5N/c1-2-3/h2-3H,1H3/b3-2+",  // the imine N-H stays an atom for the stereo
      "InChI=1S/C4H9N/c1-3-4(2)5/h5H,3H2,1-2H3/b5-4+",
      "InChI=1S/C3H8OS/c1-3-5(2)4/h3H2,1-2H3/t5-/m0/s1",
      "InChI=1S/C6H15S/c1-4-6-7(3)5-2/h4-6H2,1-3H3/q+1/t7-/m1/s1",
      "InChI=1S/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/i1D",
      "InChI=1S/CH2O/c1-2/h1H2/i1+1",
      "InChI=1S/C6H12O6/c7-1-2-3(8)4(9)5(10)6(11)12-2/h2-11H,1H2/t2-,3-,4+,5-,6?/m1/s1",
      "InChI=1S/C10H16O/c1-9(2)7-4-5-10(9,3)8(11)6-7/h7H,4-6H2,1-3H3/t7-,10+/m1/s1",
      "InChI=1S/Na.H2O/h;1H2/q+1;/p-1",
  };
  for (const char* inchi : inchis) {
    Read r = Parse(inchi);
    // A text that does not read ends the test here; one that reads but comes back changed is
    // reported and the loop goes on.
    ASSERT_TRUE(r.ok) << inchi << r.messages;
    EXPECT_EQ(KxCreateInChI(*r.mol, kDefault), inchi);
  }
}

TEST(InChIParser, StereoLayersMakeStereoGroups) {
  // "InChI=1/" without the S marks a non-standard InChI; the standard form has no relative or
  // racemic layer.
  Read rel = Parse("InChI=1/C10H16O/c1-9(2)7-4-5-10(9,3)8(11)6-7/h7H,4-6H2,1-3H3/t7-,10+/s2");
  ASSERT_TRUE(rel.ok) << rel.messages;
  ASSERT_EQ(rel.mol->NumGroups(), 1u);
  KxGroupBase* group = KxIter<KxGroupBase>(rel.mol->GetGroups()).operator*();
  // The group type has the same digit as the layer: 2 for /s2 here and 3 for /s3 below. The two
  // atoms in it are the centres 7 and 10 of the /t layer.
  EXPECT_EQ(group->GetGroupType(), 2);
  EXPECT_EQ(group->NumAtoms(), 2u);
  // 0x40A2 is the default 0x4082 with the bit 0x20 added; with it the relative layer is written
  // back.
  EXPECT_EQ(KxCreateInChI(*rel.mol, KxMakeInChIOptions(0x40A2)),
            "InChI=1/C10H16O/c1-9(2)7-4-5-10(9,3)8(11)6-7/h7H,4-6H2,1-3H3/t7-,10+/s2");
  Read rac = Parse("InChI=1/C10H16O/c1-9(2)7-4-5-10(9,3)8(11)6-7/h7H,4-6H2,1-3H3/t7-,10+/s3");
  ASSERT_EQ(rac.mol->NumGroups(), 1u);
  EXPECT_EQ(KxIter<KxGroupBase>(rac.mol->GetGroups())->GetGroupType(), 3);
}

TEST(InChIParser, EveryElementTheLibraryKnowsKeepsItsIsotope) {
  for (unsigned z = 1; z <= 104; ++z) {
    KxDefaultMol mol;
    // The isotope layer gives the shift from the nominal mass, not the mass itself: carbon gets 12
    // + 1 = 13 and is written as /i1+1. The same shift is thus expected for each element, and
    // reading has to add the nominal mass back to reach 13.
    mol.NewAtom(z)->SetIsotope(KxInChINominalMass(z) + 1);
    const std::string inchi = KxCreateInChI(mol, kDefault);
    ASSERT_NE(inchi.find("/i1+1"), std::string::npos) << KxGetAtomicSymbol(z) << " " << inchi;
    Read r = Parse(inchi);
    ASSERT_TRUE(r.ok) << inchi << r.messages;
    KxAtomBase* atom = KxIter<KxAtomBase>(r.mol->GetAtoms()).operator*();
    EXPECT_EQ(atom->GetIsotope(), KxInChINominalMass(z) + 1) << inchi;
    EXPECT_EQ(KxCreateInChI(*r.mol, kDefault), inchi);
  }
}

TEST(InChIParser, NominalMassesAreTheLibrarys) {
  const struct {
    const char* symbol;
    unsigned mass;
  } pinned[] = {{"H", 1},   {"He", 4},  {"C", 12},  {"N", 14},  {"O", 16},  {"Cl", 35}, {"K", 39}, {"Ar", 40},
                {"Br", 80}, {"Tc", 98}, {"Pm", 145}, {"Po", 209}, {"U", 238}, {"Lr", 260}, {"Og", 294}};
  // A nominal mass is the rounded average atomic mass, not that of a common isotope: bromine has
  // 80, though natural bromine consists of 79 and 81.
  for (const auto& p : pinned) EXPECT_EQ(KxInChINominalMass(KxGetAtomicNum(p.symbol)), p.mass) << p.symbol;
  // Atomic numbers run from 1 to 118; on either side of that range the answer is 0.
  EXPECT_EQ(KxInChINominalMass(0), 0u);
  EXPECT_EQ(KxInChINominalMass(119), 0u);
}

TEST(InChIParser, TheInChIFormatReadsLinesWithIt) {
  // Registration happens in a static initialiser and not through a call, so a null here means that
  // it has not run.
  ASSERT_NE(KxGetLineParser(KxFormat::INCHI), nullptr);
  KxDefaultMol mol;
  EXPECT_TRUE(KxInChIToMolecule("InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3 ethanol", mol));
  EXPECT_EQ(mol.NumAtoms(), 3u);
  EXPECT_STREQ(mol.GetTitle(), "ethanol");
}

TEST(InChIParser, ThreadsGeneratingAndParsingAtOnceAgreeWithOne) {
  const std::vector<std::string> smiles = {"C[C@H](N)O", "F/C=C/F", "C[S@](=O)CC", "Oc1ccccc1", "[13CH4]"};
  std::vector<std::string> expected;
  for (const std::string& s : smiles) {
    // The reference is the text after one full round trip on a single thread, the same steps that
    // the threads repeat.
    Read r = Parse(KxCreateInChI(*FromSmiles(s), kDefault));
    expected.push_back(KxCreateInChI(*r.mol, kDefault));
  }
  // Sized before the threads start, since each holds a reference to its own element; growing the
  // vector later would leave those references dangling. No two threads write to the same element,
  // so no lock is needed here.
  std::vector<std::vector<std::string>> got(4);
  std::vector<std::thread> threads;
  for (auto& out : got) {
    threads.emplace_back([&smiles, &out] {
      for (int round = 0; round < 5; ++round) {
        for (const std::string& s : smiles) {
          KxDefaultMol mol;
          KxParseInChI(mol, KxCreateInChI(*FromSmiles(s), kDefault));
          out.push_back(KxCreateInChI(mol, kDefault));
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // Each thread adds 5 rounds of 5 texts, 25 in all, in the order of smiles, so entry 7 belongs to
  // 7 % 5 = 2, the third SMILES. The comparison waits until all threads are joined.
  for (const auto& out : got)
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i % smiles.size()]);
}

}  // namespace inchi_parser_test
