// The MOL2 writer: exact lines, the hydrogen decision, residue runs and substructures, the
// Forcefield layout, and what the reader takes back.
#include "chem/formats/tripos/mol2_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "chem/formats/tripos/mol2_flavor.h"
#include "chem/formats/tripos/mol2_reader.h"
#include "chem/formats/tripos/mol2_residue_runs.h"
#include "chem/formats/tripos/tripos_typing.h"
#include "chem/io/atoms_not_held_test_util.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/comments.h"
#include "chem/model/mol_handles.h"
#include "chem/model/model_test_util.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/residue_atom.h"

namespace KxChem {
namespace {

std::string Write(const KxMolBase& mol, bool hydrogens = false, bool substructures = false,
                  unsigned format4Flavor = 0x400F, bool* ok = nullptr) {
  kxmolostream out;
  EXPECT_TRUE(out.openstring());
  out.SetFormat(KxFormat::MOL2);
  EXPECT_TRUE(out.SetFlavor(KxFormat::MOL2, format4Flavor));
  const bool written = KxWriteMOL2File(out, mol, hydrogens, substructures);
  if (ok) *ok = written;
  return out.GetString();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, next; at < text.size(); at = next + 1) {
    next = text.find('\n', at);
    if (next == std::string::npos) next = text.size();
    lines.push_back(text.substr(at, next - at));
  }
  return lines;
}

// The lines of one section, without its header.
std::vector<std::string> Section(const std::string& text, const std::string& name) {
  std::vector<std::string> out;
  bool inside = false;
  for (const std::string& line : Lines(text)) {
    if (!line.empty() && line[0] == '@') {
      inside = line == "@<TRIPOS>" + name;
      continue;
    }
    if (inside) out.push_back(line);
  }
  return out;
}

KxAtomBase* AddAtom(KxMolBase& mol, unsigned z, const char* name, const char* type, float x = 0, float y = 0,
                    float z3 = 0) {
  KxAtomBase* atom = mol.NewAtom(z);
  atom->SetName(name);
  atom->SetType(type);
  const float xyz[3] = {x, y, z3};
  mol.SetAtomCoords(atom, xyz);
  return atom;
}

void SetResidue(KxAtomBase& atom, const char* name, int number, const char* chain) {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID(chain);
  KxAtomSetResidue(atom, r);
}

TEST(MOL2Writer, AResiduelessAtomInExactColumns) {
  KxGraphMol mol;
  KxAtomBase* c = AddAtom(*mol, 6, "C1", "C.3", 0, 1.25f, -2.5f);
  c->SetPartialCharge(-0.1234);
  c->SetImplicitHCount(4);  // what the reader rebuilds: no hydrogen atoms written
  EXPECT_EQ(Write(*mol),
            "@<TRIPOS>MOLECULE\n"
            "*****\n"
            "    1     0     0     0     0\n"
            "SMALL\n"
            "USER_CHARGES\n"
            "\n"
            "@<TRIPOS>ATOM\n"
            "      1 C1          0.0000    1.2500   -2.5000 C.3       1 <0>        -0.1234\n"
            "@<TRIPOS>BOND\n");
  // Five decimals come from format 4's word.
  EXPECT_EQ(Section(Write(*mol, false, false, 0x4040), "ATOM"),
            (std::vector<std::string>{"      1 C1          0.0000    1.2500   -2.5000 C.3       1 <0>       -0.12340"}));
}

TEST(MOL2Writer, HydrogensOnlyWhereTheReaderCouldNotRebuildThem) {
  KxGraphMol mol;
  ASSERT_TRUE(KxParseSmiles(*mol, "CB", false, false));
  mol->SetTitle("methylborane");
  KxTriposAtomTypes(*mol);
  KxTriposBondTypes(*mol);
  // The reader gives a boron no hydrogens: all are written.
  std::string text = Write(*mol);
  EXPECT_EQ(Lines(text)[2], "    7     6     0     0     0");
  EXPECT_EQ(Lines(text)[4], "NO_CHARGES");
  EXPECT_EQ(Section(text, "BOND"), (std::vector<std::string>{"     1    1    2 1", "     2    1    3 1",
                                                             "     3    1    4 1", "     4    1    5 1",
                                                             "     5    2    6 1", "     6    2    7 1"}));
  ASSERT_EQ(Section(text, "ATOM").size(), 7u);
  EXPECT_EQ(Section(text, "ATOM")[4], "      5 H           0.0000    0.0000    0.0000 H         1 <0>         0.0000");
  // An acid's hydroxyl is rebuilt as the hydroxyl it is: no hydrogen atoms written.
  KxGraphMol acid;
  ASSERT_TRUE(KxParseSmiles(*acid, "CC(=O)O", false, false));
  KxTriposAtomTypes(*acid);
  EXPECT_EQ(Lines(Write(*acid))[2], "    4     3     0     0     0");
  // Acetate's hydrogens are all rebuilt: none written, unless asked for.
  KxGraphMol acetate;
  ASSERT_TRUE(KxParseSmiles(*acetate, "CC(=O)[O-]", false, false));
  KxTriposAtomTypes(*acetate);
  EXPECT_EQ(Lines(Write(*acetate))[2], "    4     3     0     0     0");
  EXPECT_EQ(Lines(Write(*acetate, true))[2], "    7     6     0     0     0");
  // An explicit hydrogen atom makes every implicit one explicit too.
  KxGraphMol methanol;
  ASSERT_TRUE(KxParseSmiles(*methanol, "CO[H]", false, false));
  KxTriposAtomTypes(*methanol);
  EXPECT_EQ(Lines(Write(*methanol))[2], "    6     5     0     0     0");
}

TEST(MOL2Writer, BondsSmallerSerialFirstAndTypesThatKeepTheirColumn) {
  KxGraphMol mol;
  std::vector<KxAtomBase*> atoms;
  // Typed "Du", for which the reader rebuilds no hydrogens.
  for (int i = 0; i < 7; ++i) atoms.push_back(AddAtom(*mol, 6, ("C" + std::to_string(i + 1)).c_str(), "Du"));
  mol->NewBond(atoms[6], atoms[2], 2)->SetType("2");
  mol->NewBond(atoms[0], atoms[1], 1);  // no type: the Tripos one
  mol->NewBond(atoms[1], atoms[3], 1)->SetType(" 1 x");
  const std::vector<std::string> bonds = Section(Write(*mol, false, false, 0x4000), "BOND");
  EXPECT_EQ(bonds, (std::vector<std::string>{"     1    3    7 2", "     2    1    2 1", "     3    2    4 1"}));
}

TEST(MOL2Writer, NamesAndTypesNeverShiftColumns) {
  KxGraphMol mol;
  AddAtom(*mol, 6, " C A ", "C.3")->SetImplicitHCount(4);
  AddAtom(*mol, 8, "", "");
  AddAtom(*mol, 0, "", "");
  AddAtom(*mol, 22, "TI", "Du");    // no Tripos type fits titanium: its symbol
  AddAtom(*mol, 7, "  N9 ", "N.3")->SetImplicitHCount(3);  // trimmed
  AddAtom(*mol, 6, "C6", "junk");    // carbon has a Tripos type: the text stands
  mol->SetTitle("two\nlines\r");
  KxSetMolComment(*mol, "a\ncomment");
  const std::string text = Write(*mol, false, false, 0x4000);
  EXPECT_EQ(Lines(text)[1], "two lines ");
  EXPECT_EQ(Lines(text)[6], "a comment");
  std::vector<std::string> names, types;
  for (const std::string& line : Section(text, "ATOM")) {
    char name[32], type[32];
    ASSERT_EQ(std::sscanf(line.c_str(), "%*d %31s %*f %*f %*f %31s", name, type), 2) << line;
    names.push_back(name);
    types.push_back(type);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"C1", "O2", "Du3", "TI", "N9", "C6"}));
  EXPECT_EQ(types, (std::vector<std::string>{"C.3", "O", "Du", "Ti", "N.3", "junk"}));
  // A comment the reader would take for a section header. The type "junk" is no Tripos type:
  // the record reads back with the types as written.
  KxSetMolComment(*mol, "@<TRIPOS>MOLECULE");
  const std::string marked = Write(*mol, false, false, 0x4000);
  EXPECT_EQ(Lines(marked)[6], " @<TRIPOS>MOLECULE");
  kxmolistream in;
  ASSERT_TRUE(in.openstring(marked));
  in.SetFlavor(KxFormat::MOL2, 0x4000 | KxIFlavor::MOL2::Forcefield);
  KxGraphMol back;
  ASSERT_TRUE(KxReadMOL2File(in, *back, false));
  EXPECT_EQ(back->NumAtoms(), 6u);
  EXPECT_STREQ(KxGetMolComment(*back), " @<TRIPOS>MOLECULE");
}

TEST(MOL2Writer, ResidueRunsAndSubstructureForms) {
  KxGraphMol mol;  // typed "Du", for which no hydrogens are written
  AddAtom(*mol, 6, "C1", "Du");
  SetResidue(*AddAtom(*mol, 7, "N", "Du"), "HID", 7, "B");
  SetResidue(*AddAtom(*mol, 6, "CA", "Du"), "HID", 7, "B");
  SetResidue(*AddAtom(*mol, 6, "C2", "Du"), "LIG", 301, " ");
  AddAtom(*mol, 8, "O1", "Du");
  EXPECT_EQ(KxCountResidueRuns(*mol), 4u);
  const std::string text = Write(*mol, false, false, 0x4000);
  EXPECT_EQ(Lines(text)[2], "    5     0     4     0     0");
  EXPECT_EQ(Lines(text)[3], "PROTEIN");
  const std::vector<std::string> atoms = Section(text, "ATOM");
  ASSERT_EQ(atoms.size(), 5u);
  EXPECT_EQ(atoms[0].substr(52), "     1 <0>         0.0000");
  EXPECT_EQ(atoms[1].substr(52), "     2 HIS7        0.0000");
  EXPECT_EQ(atoms[3].substr(52), "     3 LIG301      0.0000");
  EXPECT_EQ(atoms[4].substr(52), "     4 <1>         0.0000");
  EXPECT_EQ(Section(text, "SUBSTRUCTURE"), (std::vector<std::string>{
                                               "     1 <0>         1 GROUP 0 A     ****",
                                               "     2 HIS7        2 RESIDUE 1 B     HIS",
                                               "     3 LIG301      4 GROUP   0 A     ****",
                                               "     4 <1>         5 GROUP 0 A     ****",
                                           }));
  // Forcefield: no residue numbers in the ATOM lines nor for non-standard residues.
  const std::string ff = Write(*mol, false, false, 0x4080);
  EXPECT_EQ(Section(ff, "ATOM")[1].substr(52), "     2 HIS         0.0000");
  EXPECT_EQ(Section(ff, "SUBSTRUCTURE")[1], "     2 HIS7        2 RESIDUE 1 B     HIS");
  EXPECT_EQ(Section(ff, "SUBSTRUCTURE")[2], "     3 LIG         4 GROUP   0 A     ****");
}

TEST(MOL2Writer, ASingleRunHasASubstructureSectionOnlyWhenAskedFor) {
  KxGraphMol mol;
  SetResidue(*AddAtom(*mol, 8, "O", "O.3"), "HOH", 5, "W");
  for (auto [substructures, flavor, count] :
       {std::tuple{false, 0x4000u, 0}, std::tuple{true, 0x4000u, 1}, std::tuple{false, 0x4080u, 1}}) {
    const std::string text = Write(*mol, false, substructures, flavor);
    EXPECT_EQ(Lines(text)[2].substr(12, 5), "    " + std::to_string(count)) << substructures << " " << flavor;
    EXPECT_EQ(Lines(text)[3], "SMALL");
    EXPECT_EQ(Section(text, "SUBSTRUCTURE").size(), size_t(count));
  }
  EXPECT_EQ(KxCountResidueRuns(KxGraphMol()), 0u);
}

TEST(MOL2Writer, ForcefieldRefusesAtomsWithoutTypeOrNameAndWritesNothing) {
  KxGraphMol mol;
  AddAtom(*mol, 6, "C1", "C.3");
  AddAtom(*mol, 6, "", "C.3");
  AddAtom(*mol, 6, "C3", "");
  bool ok = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Write(*mol, false, false, 0x4080, &ok), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: Unable to write Forcefield-flavor MOL2 file: missing type for atom 2\n"
            "Warning: Unable to write Forcefield-flavor MOL2 file: missing name for atom 1\n");
  EXPECT_FALSE(ok);
  // Through the dispatch the refusal is no success.
  kxmolostream out;
  ASSERT_TRUE(out.openstring());
  out.SetFormat(KxFormat::MOL2);
  ASSERT_TRUE(out.SetFlavor(KxFormat::MOL2, 0x4080));
  testing::internal::CaptureStderr();
  EXPECT_NE(KxWriteMoleculeByFormat(out, *mol), KxWriteStatus::Written);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.GetString(), "");
}

TEST(MOL2Writer, StandardResidueNames) {
  const struct {
    const char* name;
    const char* standard;
  } cases[] = {{"ALA", "ALA"}, {"CYX", "CYS"}, {"CYH", "CYS"}, {"HIP", "HIS"}, {"HIE", "HIS"}, {"HOH", "HOH"},
               {"VAL", "VAL"}, {"UNK", nullptr}, {"  A", nullptr}, {"LIG", nullptr}, {"ASX", nullptr}};
  for (const auto& c : cases) {
    KxResidue r;
    r.SetName(c.name);
    const char* got = KxStandardResidueName(r);
    EXPECT_EQ(got ? std::string(got) : "null", c.standard ? c.standard : "null") << c.name;
  }
}

// Each molecule alone through the write and read dispatch: an atom comes back with its charge
// and hydrogens where some column can say them (an atom without hydrogens in a record without
// hydrogen atoms typed by its element alone, an ion's charge in the charge column), and is named
// in one warning where none can.
TEST(MOL2Writer, ChargesAndHydrogensKeptOrTheAtomNamed) {
  const struct {
    const char* smiles;
    const char* warning;  // what follows the title in the warning; null: none
  } cases[] = {
      {"[C-]#[O+]", nullptr},
      {"[CH2]C", "atom 1 (C1) reads back as [CH2-], not [CH2]"},
      {"[CH3]", "atom 1 (C1) reads back as [CH3-], not [CH3]"},
      {"[Cu+2]", nullptr},
      {"[Fe+3]", nullptr},
      {"[Cr+2]", "atom 1 (Cr1) reads back as [Cr+3], not [Cr+2]"},
      {"[C]", nullptr},
      {"[O]", nullptr},
      {"C", nullptr},
      {"N", nullptr},
      {"[NH4+]", nullptr},
      {"[Na+].[Cl-]", nullptr},
  };
  for (unsigned format : {KxFormat::MOL2, KxFormat::MOL2H})
    for (const auto& c : cases) ExpectAtomsHeldOrNamed(format, "Tripos MOL2", c.smiles, c.warning);
  // The columns that say it: the bare element as type, the charge with the charge type.
  KxGraphMol atom, ion;
  ASSERT_TRUE(KxParseSmiles(*atom, "[C]", false, false));
  ASSERT_TRUE(KxParseSmiles(*ion, "[Cu+2]", false, false));
  KxTriposAtomTypes(*atom);
  KxTriposAtomTypes(*ion);
  EXPECT_EQ(Section(Write(*atom), "ATOM"),
            (std::vector<std::string>{"      1 C1          0.0000    0.0000    0.0000 C         1 <0>         0.0000"}));
  const std::string text = Write(*ion);
  EXPECT_EQ(Lines(text)[4], "USER_CHARGES");
  EXPECT_EQ(Section(text, "ATOM"),
            (std::vector<std::string>{"      1 Cu1         0.0000    0.0000    0.0000 Cu        1 <0>         2.0000"}));
}

// What the reader takes back from the writer, under the default flavours through the streams:
// the same record again, except that hydrogens written from implicit counts come back as atoms
// and are then named; from there on the record stays as it is.
TEST(MOL2Writer, WrittenRecordsReadBackAndWriteAgainByteForByte) {
  const struct {
    const char* smiles;
    bool hydrogenLines;  // under format 4
  } cases[] = {{"CC(=O)[O-]", false},         {"c1ccncc1", false},     {"NC(N)=[NH2+]", false},
               {"C[N+](C)(C)C", false},       {"CC(=O)Nc1ccc(O)cc1", false}, {"[Na+].[Cl-]", false},
               {"C#N", false},                {"c1ccc2[nH]ccc2c1", false},   {"O=S(=O)(O)c1ccccc1", false},
               {"FC(F)(F)C(=O)O", false},     {"[2H]C([2H])=O", false},       {"CB", true}};
  for (unsigned format : {KxFormat::MOL2, KxFormat::MOL2H}) {
    for (const auto& c : cases) {
      KxGraphMol mol;
      ASSERT_TRUE(KxParseSmiles(*mol, c.smiles, false, false)) << c.smiles;
      unsigned implicit = 0;
      for (KxAtomBase* atom : Atoms(*mol)) implicit += atom->GetImplicitHCount();
      std::string texts[3];
      for (std::string& text : texts) {
        kxmolostream out;
        ASSERT_TRUE(out.openstring());
        out.SetFormat(format);
        ASSERT_EQ(KxWriteMoleculeByFormat(out, *mol), KxWriteStatus::Written) << c.smiles;
        text = out.GetString();
        kxmolistream in;
        ASSERT_TRUE(in.openstring(text));
        in.SetFormat(format);
        mol->Clear();
        ASSERT_TRUE(KxReadMOL2File(in, *mol, format == KxFormat::MOL2H)) << c.smiles << "\n" << text;
      }
      const bool hydrogenLines = c.hydrogenLines || (format == KxFormat::MOL2H && implicit > 0);
      EXPECT_EQ(texts[0] == texts[1], !hydrogenLines) << c.smiles << "\n" << texts[0] << texts[1];
      EXPECT_EQ(texts[1], texts[2]) << c.smiles;
    }
  }
}

}  // namespace
}  // namespace KxChem
