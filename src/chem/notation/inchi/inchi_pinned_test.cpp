// Every InChI and InChIKey of the rdkit-data SMILES and SD sets and of the structure files the
// project keeps, written by the InChI formats under flavours that reach each option of the
// library, and the messages of the writing, as fingerprints recorded before the library's input
// was reworked for speed. A moved fingerprint names the set and flavour; the Open Babel peer
// test names the molecule.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"
#include "system/error_handler.h"
#include "system/string_split.h"

namespace inchi_pinned_test {

using namespace KxChem;

// These sets come from RDKit data installed on the machine, not from the source tree, so another
// release of that data can move the pins without any change to the code under test.
const std::string kRDKit = "/usr/share/RDKit/";

// One form of text to write: a format and the flavour set for it on the stream. Its position in a
// list is also the position of its Pin in each Set checked with that list, so adding, removing or
// moving an Output means doing the same to the pins.
struct Output {
  unsigned format;
  unsigned flavor;
};

// The default texts, then each option alone; perceiving stereo changes the molecule, so last.
const std::vector<Output> kDefaultOnly = {{KxFormat::INCHI, 0x4082}, {KxFormat::INCHIKEY, 0x4082}};
// Seen from 0x4082, 0x4080 lacks the bit 0x02, and 0x4083, 0x408A, 0x4092, 0x40A2, 0x40C2 and
// 0x4086 each add one bit; the second key, 0x40AA, adds 0x08 and 0x20 together. In the sets pinned
// with this list, the fourth and the tenth pin (0x4083 and 0x4086) equal the first, so those two
// flavours leave the texts of these molecules as they are by default.
const std::vector<Output> kEveryOption = {
    {KxFormat::INCHI, 0x4082}, {KxFormat::INCHIKEY, 0x4082}, {KxFormat::INCHI, 0x4080},
    {KxFormat::INCHI, 0x4083}, {KxFormat::INCHI, 0x408A},    {KxFormat::INCHI, 0x4092},
    {KxFormat::INCHI, 0x40A2}, {KxFormat::INCHI, 0x40C2},    {KxFormat::INCHIKEY, 0x40AA},
    {KxFormat::INCHI, 0x4086}};

// The two numbers tell different faults apart. A wrong count means that lines were lost, added or
// left empty; a right count with a wrong fingerprint means that the text of some line, or the
// order of the lines, has changed.
struct Pin {
  unsigned written;  // non-empty lines
  uint64_t fingerprint;
};

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // getline cuts at the line feed and leaves the carriage return of a CR LF file in place, where
    // it would become part of the last field. A file that cannot be opened gives no lines at all.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// "SMILES title" lines from the given fields of a delimited file (header skipped when named).
std::string DelimitedSmiles(const std::string& path, const std::vector<std::string>& smilesColumns,
                            const std::vector<std::string>& titleColumns) {
  const std::vector<std::string> lines = Lines(path);
  std::vector<std::string> header, fields;
  // The first line has to be the header, since the columns are looked up in it by name. at(0)
  // throws when the file is missing or empty, which fails the test instead of reading past the end
  // of the vector.
  KxSystem::KxSplitQuoted(lines.at(0), header, ',', '"');
  // Gives the position of a named column. An unknown name is recorded as a failure and column 0
  // stands in, so the loop can run on to its end. That 0 is spelt as a size_t because both returns
  // of the lambda must have the same type.
  const auto column = [&](const std::string& name) {
    for (size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return i;
    ADD_FAILURE() << name << " not in " << path;
    return size_t{0};
  };
  std::string text;
  for (size_t n = 1; n < lines.size(); ++n) {
    KxSystem::KxSplitQuoted(lines[n], fields, ',', '"');
    // The two name lists run in parallel, so titleColumns must be at least as long as
    // smilesColumns: EX1 takes its title from CID_Ex1, EX2 from CID_Ex2. One row with five
    // examples gives up to five lines. An empty or absent SMILES gives none, and an absent title
    // leaves just the SMILES and the blank.
    for (size_t k = 0; k < smilesColumns.size(); ++k) {
      const size_t s = column(smilesColumns[k]), t = column(titleColumns[k]);
      if (s < fields.size() && !fields[s].empty())
        text += fields[s] + " " + (t < fields.size() ? fields[t] : "") + "\n";
    }
  }
  return text;
}

// The WEHI file has no header: its fields are the SMILES and the id.
std::string WehiSmiles() {
  std::string text;
  std::vector<std::string> fields;
  // A row that does not split into exactly two fields is left out without a failure of its own;
  // the pinned count of 10000 molecules is what would show the loss.
  for (const std::string& line : Lines(kRDKit + "Data/Pains/test_data/wehi_mols.csv"))
    if (KxSystem::KxSplitQuoted(line, fields, ',', '"') && fields.size() == 2)
      text += fields[0] + " " + fields[1] + "\n";
  return text;
}

// "id SMILES" lines turned round.
std::string IdFirstSmiles(const std::string& path) {
  std::string text;
  std::vector<std::string> fields;
  // As with the WEHI rows, a line without exactly two fields is passed over, and the molecule
  // count of the set has to reveal it.
  for (const std::string& line : Lines(path))
    if (KxSystem::KxSplitWhitespace(line, fields, false) && fields.size() == 2)
      text += fields[1] + " " + fields[0] + "\n";
  return text;
}

std::string FileText(const std::string& path) {
  // The whole file in one string, line ends as they stand. A file that cannot be opened gives an
  // empty string, which Written reports by its first check.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 64-bit FNV-1a hash: each byte is xored in first, then the product with the FNV prime is
// taken modulo 2^64 by the unsigned overflow. Going through unsigned char matters, since a signed
// char above 127 would be sign-extended and alter the upper bits too. The state comes in as h, so
// a result can be passed in again to go on with more text.
uint64_t Fnv(uint64_t h, const std::string& s) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

Pin PinOf(const std::string& text) {
  // The start value is the FNV offset basis, 0xcbf29ce484222325 in hexadecimal. An empty text
  // keeps it unchanged, which is why sets without messages are pinned as 0 lines with exactly that
  // fingerprint.
  Pin pin{0, Fnv(14695981039346656037ull, text)};
  size_t start = 0;
  // A line counts when at least one character stands before its line feed: "ab\n\ncd\n" gives 2,
  // because end equals start at the empty line in the middle. Text after the last line feed is not
  // counted, though it does enter the fingerprint.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) pin.written += end > start;
  return pin;
}

// Every molecule of the text read in the format and written to each output in turn; one pin
// per output, and the messages of the writing.
std::vector<Pin> Written(const std::string& text, unsigned format, const std::vector<Output>& outputs,
                         unsigned& molecules, std::string& messages) {
  // A data file that could not be opened arrives here as an empty text. The check records that and
  // carries on, so the pins that fail after it are a consequence and not a second fault.
  EXPECT_FALSE(text.empty());
  kxmolistream in;
  EXPECT_TRUE(in.SetFormat(format));
  EXPECT_TRUE(in.openstring(text));
  // Each output keeps one stream open over all the molecules, so its string at the end is the
  // whole set in that form, and a single Pin covers it.
  std::vector<std::unique_ptr<kxmolostream>> outs;
  for (const Output& o : outputs) {
    outs.push_back(std::make_unique<kxmolostream>());
    EXPECT_TRUE(outs.back()->SetFormat(o.format));
    EXPECT_TRUE(outs.back()->SetFlavor(o.format, o.flavor));
    EXPECT_TRUE(outs.back()->openstring(false));
  }
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  // Each record gets a molecule of its own, since the one before has been moved into mols; the one
  // that meets the end of the input is dropped. Reading the whole set before writing any of it
  // keeps the reader's messages out of the capture below.
  for (auto mol = std::make_unique<KxDefaultMol>(); KxReadMolecule(in, *mol); mol = std::make_unique<KxDefaultMol>())
    mols.push_back(std::move(mol));
  molecules = unsigned(mols.size());
  // Every message of the writing, down to the library's warnings (shown at the debug level), so
  // that a warning or return code that moves shows too; the reading's own are not asked about.
  const unsigned level = KxSystem::KxGetErrorLevel();
  KxSystem::KxSetErrorLevel(1);
  // GoogleTest allows one capture of stderr at a time, and it runs until GetCapturedStderr ends
  // it, so nothing in between may return early or start another one.
  testing::internal::CaptureStderr();
  // The nesting of these loops is part of what is pinned: one molecule goes through all the
  // outputs before the next begins, and the messages are hashed in that order. Swapping the loops
  // would move the message fingerprints of sets that have messages from more than one molecule.
  for (auto& mol : mols)
    for (auto& out : outs) KxWriteMoleculeByFormat(*out, *mol);
  messages = testing::internal::GetCapturedStderr();
  // Puts back the caller's level, which is the quiet one that Check has set, so the next set is
  // read without its warnings.
  KxSystem::KxSetErrorLevel(level);
  std::vector<Pin> pins;
  for (auto& out : outs) pins.push_back(PinOf(out->GetString()));
  return pins;
}

// One input with its recorded results: the molecules the reader found, a Pin for each Output, and
// one Pin for the messages of all the outputs together. The tests fill it by position, so the
// order of the fields is fixed by the tables below.
struct Set {
  const char* name;
  std::string text;
  unsigned format;
  unsigned molecules;
  std::vector<Pin> pins;  // one per output
  Pin messages;
};

void Check(const std::vector<Set>& sets, const std::vector<Output>& outputs) {
  // Two changes of level are nested here. Check holds 5 while a set is read, and Written goes down
  // to 1 for the writing alone and then returns to 5. The level found at the start is put back
  // after the last set.
  const unsigned level = KxSystem::KxGetErrorLevel();
  KxSystem::KxSetErrorLevel(5);  // the sets' own warnings (valences, unreadable records) are not asked about
  for (const Set& set : sets) {
    unsigned molecules = 0;
    std::string messages;
    const std::vector<Pin> got = Written(set.text, set.format, outputs, molecules, messages);
    EXPECT_EQ(molecules, set.molecules) << set.name;
    const Pin said = PinOf(messages);
    EXPECT_EQ(said.written, set.messages.written) << set.name << " message lines";
    // The failure prints the new pin in the braces that a Set is written with, so after an
    // intended change of the messages it can be copied from the test's output into the table.
    EXPECT_EQ(said.fingerprint, set.messages.fingerprint)
        << set.name << " messages got {" << said.written << ", 0x" << std::hex << said.fingerprint << "ull}";
    // The loop takes the recorded pins by the index of the outputs, so the two lists have to be
    // equally long before it starts. A Set with two pins checked against kEveryOption stops here.
    ASSERT_EQ(got.size(), set.pins.size()) << set.name;
    for (size_t i = 0; i < got.size(); ++i) {
      const bool key = outputs[i].format == KxFormat::INCHIKEY;
      EXPECT_EQ(got[i].written, set.pins[i].written) << set.name << (key ? " key 0x" : " InChI 0x") << std::hex
                                                     << outputs[i].flavor;
      EXPECT_EQ(got[i].fingerprint, set.pins[i].fingerprint)
          << set.name << (key ? " key 0x" : " InChI 0x") << std::hex << outputs[i].flavor << " got 0x"
          << got[i].fingerprint;
    }
  }
  KxSystem::KxSetErrorLevel(level);
}

TEST(InChIPinned, WehiSet) {
  // The largest set is written in the two default forms only: 10000 molecules make 20000 texts
  // this way, where all ten outputs would make 100000. The 7194 message lines come from both
  // outputs together.
  Check({{"wehi", WehiSmiles(), KxFormat::SMI, 10000, {{10000, 0x6bba29f67091cdfdull}, {10000, 0xb502455576922b95ull}}, {7194, 0x960f0eb54db7b5bull}}},
        kDefaultOnly);
}

TEST(InChIPinned, NciSet) {
  // The file is named for 5K, but the reader finds 4999 molecules in it, and that is the count
  // pinned here and for both outputs.
  Check({{"nci", FileText(kRDKit + "Data/NCI/first_5K.smi"), KxFormat::SMI, 4999,
          {{4999, 0x9794f59018a1628aull}, {4999, 0xfc59c806f3a9508aull}}, {4110, 0x60535e33e97a5123ull}}},
        kDefaultOnly);
}

TEST(InChIPinned, SmallSmilesSets) {
  const std::string nibr =
      kRDKit + "Contrib/NIBRSubstructureFilters/SubstructureFilter_HitTriaging_wPubChemExamples.csv";
  // Equal fingerprints within a set show flavours that make no difference to its molecules. For
  // fraggle, 0x4080 gives the same texts as 0x4082, and 0x4092, 0x40A2 and 0x40C2 agree with one
  // another, as they also do for the cdk2 and bzr SMILES. When just one pin of such a group moves,
  // the cause lies in what that flavour switches on or off.
  const std::vector<Set> sets = {
      {"nibr",
       DelimitedSmiles(nibr, {"EX1", "EX2", "EX3", "EX4", "EX5"},
                       {"CID_Ex1", "CID_Ex2", "CID_Ex3", "CID_Ex4", "CID_Ex5"}),
       KxFormat::SMI, 2183,
       {{2183, 0x9bdf56ab186d0a38ull}, {2183, 0xc1427aef871563b7ull}, {2183, 0x9c427c1d0ae71d29ull},
        {2183, 0x9bdf56ab186d0a38ull}, {2183, 0xd75f5919e2cc7772ull}, {2183, 0x5a20d04ab88ce04bull},
        {2183, 0x63f9bae939ed0406ull}, {2183, 0xc9b7f28d2922a287ull}, {2183, 0xe63ec92c9f4f6fc3ull},
        {2183, 0x9bdf56ab186d0a38ull}}, {8145, 0xcb2b2c24bc3c516cull}},
      {"freewilson", FileText(kRDKit + "Contrib/FreeWilson/data/CHEMBL2321810.smi"), KxFormat::SMI, 1017,
       {{1017, 0x1da90e5e2f1d61a3ull}, {1017, 0x185f08976a988748ull}, {1017, 0x8cee76833c05a722ull},
        {1017, 0x1da90e5e2f1d61a3ull}, {1017, 0x6c615a1ab166dd6eull}, {1017, 0x16d090a74377b89eull},
        {1017, 0x73a16732da54e150ull}, {1017, 0x0b4f53c8059b78ddull}, {1017, 0x50058ff613b951c9ull},
        {1017, 0x1da90e5e2f1d61a3ull}}, {72, 0x34417e73ce9c2d05ull}},
      {"fraggle", FileText(kRDKit + "Contrib/fraggle/data/ChEMBL_11265_actives.smi"), KxFormat::SMI, 100,
       {{100, 0x05e65732771b4634ull}, {100, 0x693b13c0e7716f30ull}, {100, 0x05e65732771b4634ull},
        {100, 0x05e65732771b4634ull}, {100, 0xad312c0ecb4f19b5ull}, {100, 0x5b0ca3982bb329dcull},
        {100, 0x5b0ca3982bb329dcull}, {100, 0x5b0ca3982bb329dcull}, {100, 0x576f285304cf0adbull},
        {100, 0x05e65732771b4634ull}}, {254, 0x51785b3bc77d9e75ull}},
      {"chembl sample",
       DelimitedSmiles(kRDKit + "Contrib/NIBRSubstructureFilters/examples/chembl24_structs_randomtestSample_100.csv",
                       {"smiles"}, {"chemblid"}),
       KxFormat::SMI, 100,
       {{100, 0x0d7499d3b76096eeull}, {100, 0xc7d0e013dbfeb39cull}, {100, 0x3d87cb524c162711ull},
        {100, 0x0d7499d3b76096eeull}, {100, 0x05e25ef91b5ad4f7ull}, {100, 0xb7e6b92350160646ull},
        {100, 0xbcd8d6ed59b77f27ull}, {100, 0x526582b895b3d5c0ull}, {100, 0x6595374898dbad4eull},
        {100, 0x0d7499d3b76096eeull}}, {270, 0x7b9d82221febcf67ull}},
      {"cdk2 smi", IdFirstSmiles(kRDKit + "Contrib/Fastcluster/cdk2.smi"), KxFormat::SMI, 47,
       {{47, 0x74eb2d2965177ee3ull}, {47, 0x991b64df9c66a696ull}, {47, 0x74eb2d2965177ee3ull},
        {47, 0x74eb2d2965177ee3ull}, {47, 0x811e20a8e9ff17edull}, {47, 0x00687a016872302aull},
        {47, 0x00687a016872302aull}, {47, 0x00687a016872302aull}, {47, 0xa883747728b69a75ull},
        {47, 0x74eb2d2965177ee3ull}}, {249, 0x12a8779a270949beull}},
      {"bzr smi", FileText(kRDKit + "Projects/DbCLI/testData/bzr.smi"), KxFormat::SMI, 10,
       {{10, 0xa353143b4bf68bc5ull}, {10, 0x4fd3bc44bedba404ull}, {10, 0xa353143b4bf68bc5ull},
        {10, 0xa353143b4bf68bc5ull}, {10, 0xbd339918d00b37d8ull}, {10, 0xb8e4639b6647077full},
        {10, 0xb8e4639b6647077full}, {10, 0xb8e4639b6647077full}, {10, 0x6ac429f36be30e4eull},
        {10, 0xa353143b4bf68bc5ull}}, {39, 0xb2ec742181668666ull}},
  };
  // 3457 molecules through ten outputs, so 34570 texts are written here.
  Check(sets, kEveryOption);
}

TEST(InChIPinned, StructureFiles) {
  // The files below this directory belong to the project, while the rest come from the installed
  // RDKit and PyMOL data. They are pinned by their content, so editing a corpus file used here
  // moves its fingerprints as well.
  const std::string corpus = std::string(KX_SOURCE_DIR) + "/fuzz/corpus/";
  // The cdk2 SD file written with 0x4080 has the fingerprint that the cdk2 SMILES set has with
  // both 0x4082 and 0x4080, 0x74eb2d2965177ee3: the same 47 InChIs come out of either source until
  // the bit 0x02 is set for the SD file. The molecule counts are what the reader delivers,
  // whatever a file name suggests; small03_first3.mol2 is pinned at 2.
  const std::vector<Set> sets = {
      {"first_200.props", FileText(kRDKit + "Data/NCI/first_200.props.sdf"), KxFormat::SDF, 200,
       {{200, 0x4422be56d51e5de7ull}, {200, 0x1ee52702ca38ea85ull}, {200, 0xb58fb0ec1f24878aull},
        {200, 0x4422be56d51e5de7ull}, {200, 0x672d6903534731cbull}, {200, 0x5549fe878c0c03b7ull},
        {200, 0xfa65dc79a2336ce5ull}, {200, 0xfa65dc79a2336ce5ull}, {200, 0xb348c63f2ecc04c6ull},
        {200, 0x4422be56d51e5de7ull}}, {640, 0xc56646a3d16146ull}},
      {"egfr", FileText(kRDKit + "Contrib/PBF/testData/egfr.sdf"), KxFormat::SDF, 365,
       {{365, 0x49f96c067b0ad1c3ull}, {365, 0x3ce86238cc64f334ull}, {365, 0x78c59de6cbc70a2bull},
        {365, 0x49f96c067b0ad1c3ull}, {365, 0x2d0b51a2248fa69aull}, {365, 0xf48da78657094f98ull},
        {365, 0x58d7016dddc8d952ull}, {365, 0x19369558c889a3a5ull}, {365, 0xdfb6d178311df4d3ull},
        {365, 0x49f96c067b0ad1c3ull}}, {660, 0x201710f960c6e2b5ull}},
      {"bzr", FileText(kRDKit + "Projects/DbCLI/testData/bzr.sdf"), KxFormat::SDF, 163,
       {{163, 0x79119dd5924b63b5ull}, {163, 0xab144fe05cca45b3ull}, {163, 0xd6ac20a374ca7976ull},
        {163, 0x79119dd5924b63b5ull}, {163, 0xfeee5219fd86a218ull}, {163, 0xbe8db8af8e9e7888ull},
        {163, 0x642be244fac716cdull}, {163, 0x2eeaafd5b6cca10eull}, {163, 0x099d460a69dcc5f3ull},
        {163, 0x79119dd5924b63b5ull}}, {180, 0x7c55fc24a7c29725ull}},
      {"pubchem.200", FileText(kRDKit + "Projects/DbCLI/testData/pubchem.200.sdf"), KxFormat::SDF, 200,
       {{200, 0x0b37664a8ecba0d2ull}, {200, 0xdbf4b63393e1496bull}, {200, 0xf2d28d5effaa3335ull},
        {200, 0x0b37664a8ecba0d2ull}, {200, 0xd0e5305eb23aee1eull}, {200, 0xe9d4f166fbc7fa1eull},
        {200, 0x3f414c7b9d513cf1ull}, {200, 0x8f52550a4bdd6ea5ull}, {200, 0x505e20dda70e69f6ull},
        {200, 0x0b37664a8ecba0d2ull}}, {289, 0xb0a94b609f0cf4baull}},
      {"cdk2", FileText(kRDKit + "Contrib/Fastcluster/testdata/cdk2.sdf"), KxFormat::SDF, 47,
       {{47, 0xa5291f806373ee61ull}, {47, 0x9ea3a4641d0d1425ull}, {47, 0x74eb2d2965177ee3ull},
        {47, 0xa5291f806373ee61ull}, {47, 0xb35b74636cb2eca4ull}, {47, 0x82eab023317904b2ull},
        {47, 0xde83713fc973c974ull}, {47, 0x61728ae2151ef90eull}, {47, 0x0eeb5f637f0886e8ull},
        {47, 0xa5291f806373ee61ull}}, {110, 0xce68d449be712ca5ull}},
      {"ligs3d", FileText("/usr/share/pymol/test/dat/ligs3d.sdf"), KxFormat::SDF, 10,
       {{10, 0x34f56f3f85bcd163ull}, {10, 0x765e015dc2b00372ull}, {10, 0x7cbe39824db6163dull},
        {10, 0x34f56f3f85bcd163ull}, {10, 0x972a2e89dfdd61c2ull}, {10, 0xda9b4abe2bac484bull},
        {10, 0x28414e06a36e1147ull}, {10, 0x76153f9177285748ull}, {10, 0x75a4f18d7ad5cf7full},
        {10, 0x34f56f3f85bcd163ull}}, {70, 0x674d420342fcb4b9ull}},
      {"small03", FileText("/usr/share/pymol/test/dat/small03.mol2"), KxFormat::MOL2, 16,
       {{16, 0x5946e3bd683de053ull}, {16, 0xcab42f3e7fc2a172ull}, {16, 0xd99efe8f926a3f1aull},
        {16, 0x5946e3bd683de053ull}, {16, 0x8fce5559f4f0d7dcull}, {16, 0xd9000d723ce025ddull},
        {16, 0x3a0a7f9d2bc73fc4ull}, {16, 0xfc09c66e59c1b1a5ull}, {16, 0x9aaca96650dd7591ull},
        {16, 0x5946e3bd683de053ull}}, {100, 0x8ebde86f80949b7dull}},
      {"cdk2_0.sdf", FileText(corpus + "mdl_read/cdk2_0.sdf"), KxFormat::SDF, 1,
       {{1, 0x600d9d56a5453930ull}, {1, 0xd2b01106e6943097ull}, {1, 0x600d9d56a5453930ull},
        {1, 0x600d9d56a5453930ull}, {1, 0xbcc8da6a4f637597ull}, {1, 0xd076231c5379837dull},
        {1, 0xd076231c5379837dull}, {1, 0xd076231c5379837dull}, {1, 0x7f00d1e79137b494ull},
        {1, 0x600d9d56a5453930ull}}, {0, 0xcbf29ce484222325ull}},
      {"ligs3d_0.sdf", FileText(corpus + "mdl_read/ligs3d_0.sdf"), KxFormat::SDF, 1,
       {{1, 0xdf0a44c8947b06b6ull}, {1, 0x4b320cf73ce12304ull}, {1, 0xdf0a44c8947b06b6ull},
        {1, 0xdf0a44c8947b06b6ull}, {1, 0x3e2578756681d2bcull}, {1, 0x920dbf9b1f55b759ull},
        {1, 0x920dbf9b1f55b759ull}, {1, 0x920dbf9b1f55b759ull}, {1, 0x0b4c0c0891fcd597ull},
        {1, 0xdf0a44c8947b06b6ull}}, {0, 0xcbf29ce484222325ull}},
      {"nci_0.sdf", FileText(corpus + "mdl_read/nci_0.sdf"), KxFormat::SDF, 1,
       {{1, 0x86f3a1987197153eull}, {1, 0x67aa5dc531cffb77ull}, {1, 0x86f3a1987197153eull},
        {1, 0x86f3a1987197153eull}, {1, 0x23beed952bf277a1ull}, {1, 0x23beed952bf277a1ull},
        {1, 0x23beed952bf277a1ull}, {1, 0x23beed952bf277a1ull}, {1, 0xb45ddfd3407d3050ull},
        {1, 0x86f3a1987197153eull}}, {0, 0xcbf29ce484222325ull}},
      {"nci_6.sdf", FileText(corpus + "mdl_read/nci_6.sdf"), KxFormat::SDF, 1,
       {{1, 0xd5773a76541d93d2ull}, {1, 0x77afcd7f7b1e3a24ull}, {1, 0xd5773a76541d93d2ull},
        {1, 0xd5773a76541d93d2ull}, {1, 0xf04d77b7f77070bfull}, {1, 0xf04d77b7f77070bfull},
        {1, 0xf04d77b7f77070bfull}, {1, 0xf04d77b7f77070bfull}, {1, 0xdd2f7a168af8cae3ull},
        {1, 0xd5773a76541d93d2ull}}, {0, 0xcbf29ce484222325ull}},
      {"pubchem_0.sdf", FileText(corpus + "mdl_read/pubchem_0.sdf"), KxFormat::SDF, 1,
       {{1, 0xf6b4e802114c1732ull}, {1, 0xa4f0b5e79d3ef16full}, {1, 0xf6b4e802114c1732ull},
        {1, 0xf6b4e802114c1732ull}, {1, 0xdf6bd3a3338eb70bull}, {1, 0xdf6bd3a3338eb70bull},
        {1, 0xdf6bd3a3338eb70bull}, {1, 0xdf6bd3a3338eb70bull}, {1, 0xcf480a2612efa5a8ull},
        {1, 0xf6b4e802114c1732ull}}, {0, 0xcbf29ce484222325ull}},
      {"rgroup.mol", FileText(corpus + "mdl_read/rgroup.mol"), KxFormat::SDF, 1,
       {{1, 0x85d5b560250ed65bull}, {1, 0x0667cbad63657ba4ull}, {1, 0x85d5b560250ed65bull},
        {1, 0x85d5b560250ed65bull}, {1, 0x200537d08b563fa6ull}, {1, 0x200537d08b563fa6ull},
        {1, 0x200537d08b563fa6ull}, {1, 0x200537d08b563fa6ull}, {1, 0xa6634721d675ddc9ull},
        {1, 0x85d5b560250ed65bull}}, {9, 0xf698fb33325e38beull}},
      {"v3000_groups.sdf", FileText(corpus + "mdl_read/v3000_groups.sdf"), KxFormat::SDF, 1,
       {{1, 0xddf6c2aedf1ba1f9ull}, {1, 0xeb883b952d45a04cull}, {1, 0xe3b8db79bdbb361eull},
        {1, 0xddf6c2aedf1ba1f9ull}, {1, 0xe2b473f50f9c2874ull}, {1, 0xe2b473f50f9c2874ull},
        {1, 0xa5b60a85d33a9cedull}, {1, 0xf640b42f8832b51cull}, {1, 0xe9c068652c729bf5ull},
        {1, 0xddf6c2aedf1ba1f9ull}}, {0, 0xcbf29ce484222325ull}},
      {"v3000_nci_0.sdf", FileText(corpus + "mdl_read/v3000_nci_0.sdf"), KxFormat::SDF, 1,
       {{1, 0x1a1ac151c02d1edeull}, {1, 0xed8de15fa20f226full}, {1, 0x1a1ac151c02d1edeull},
        {1, 0x1a1ac151c02d1edeull}, {1, 0xa360dcc165d38e89ull}, {1, 0xa360dcc165d38e89ull},
        {1, 0xa360dcc165d38e89ull}, {1, 0xa360dcc165d38e89ull}, {1, 0x92ed6ffe49daeee0ull},
        {1, 0x1a1ac151c02d1edeull}}, {0, 0xcbf29ce484222325ull}},
      {"v3000_or_groups.sdf", FileText(corpus + "mdl_read/v3000_or_groups.sdf"), KxFormat::SDF, 1,
       {{1, 0x58b0d41a227ce7b7ull}, {1, 0x347110155be82b3aull}, {1, 0x3585747b2d6557f3ull},
        {1, 0x58b0d41a227ce7b7ull}, {1, 0xb7eadd2c0d4a589cull}, {1, 0xe1dfedd8cb5c2480ull},
        {1, 0x5305b7430a456903ull}, {1, 0x20b9a37ad11c250cull}, {1, 0x67d28a6a7995f9d6ull},
        {1, 0x58b0d41a227ce7b7ull}}, {0, 0xcbf29ce484222325ull}},
      {"wedge.sdf", FileText(corpus + "mdl_read/wedge.sdf"), KxFormat::SDF, 1,
       {{1, 0x9311a17e084800f5ull}, {1, 0x860de1fc9d874ae2ull}, {1, 0x9311a17e084800f5ull},
        {1, 0x9311a17e084800f5ull}, {1, 0x4b567e1acf34387cull}, {1, 0x4b567e1acf34387cull},
        {1, 0x4b567e1acf34387cull}, {1, 0x4b567e1acf34387cull}, {1, 0x1da9ca6acb498503ull},
        {1, 0x9311a17e084800f5ull}}, {9, 0xf698fb33325e38beull}},
      {"small03_first3.mol2", FileText(corpus + "mol2_read/small03_first3.mol2"), KxFormat::MOL2, 2,
       {{2, 0x4f742431acf947efull}, {2, 0xe1556c9e6cbea8beull}, {2, 0x70eeb49d6d54b765ull},
        {2, 0x4f742431acf947efull}, {2, 0x1458da73a36b30deull}, {2, 0xdbcc6a8dd804f16full},
        {2, 0x7ba3fa83abe47f9dull}, {2, 0x9dc7226ccdffabf8ull}, {2, 0xa550621588825c0aull},
        {2, 0x4f742431acf947efull}}, {20, 0x2365572346399c2dull}},
      {"small03_forcefield.mol2", FileText(corpus + "mol2_read/small03_forcefield.mol2"), KxFormat::MOL2, 1,
       {{1, 0x8a084e74e4cdfa0aull}, {1, 0xa85a0deae7ef3ce6ull}, {1, 0x54c25afe6c00ddbeull},
        {1, 0x8a084e74e4cdfa0aull}, {1, 0xb157cce04e1d9f55ull}, {1, 0xeb725e5fe40a9d63ull},
        {1, 0x63c47a70e11702dbull}, {1, 0xbfe02f97350303a4ull}, {1, 0x20015503e2490e19ull},
        {1, 0x8a084e74e4cdfa0aull}}, {10, 0x2e3b8761a24966c1ull}},
  };
  Check(sets, kEveryOption);
}

}  // namespace inchi_pinned_test
