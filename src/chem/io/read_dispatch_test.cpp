/*
 * Feeds small texts, held in strings or in temporary files, through the molecule streams and
 * checks the atoms, titles, error counts and messages that come out. Most tests set a format, open
 * the source, then call KxReadMolecule on one reused molecule until it returns false, with stderr
 * captured around the calls to check the wording and number of reports. Line parsers and readers
 * sit in a registry shared by the whole process, so a test that swaps one puts the old one back.
 * Later tests take up stream settings, positions and string output, and the last ones how a PDB
 * atom line yields an element.
 */
#include "chem/io/read_dispatch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/io/pdb_element.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "platform/buffer_compression.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace KxChem {
namespace {

// A line parser for the tests: one carbon per letter of the line.
bool LettersToAtoms(KxMolBase& mol, const std::string& line, unsigned) {
  // Characters other than letters are passed over. The cast matters because isalpha is undefined
  // for a negative char, which a byte above 127 can be.
  for (char c : line)
    if (std::isalpha(static_cast<unsigned char>(c))) mol.NewAtom(6u);
  // A line without letters returns false and so counts as an unreadable record.
  return mol.HasAtoms();
}

// Swaps the SMILES line parser for the life of the object. Registering returns the parser it
// replaces, which the destructor registers again. The dispatch asks for the SMI parser for USM,
// ISM and CAN too, so one swap serves all four formats.
struct ScopedLineParser {
  KxLineParser old;
  ScopedLineParser() : old(KxRegisterLineParser(KxFormat::SMI, LettersToAtoms)) {}
  ~ScopedLineParser() { KxRegisterLineParser(KxFormat::SMI, old); }
};

// The '#' line fails in ReadNotationLine before any parser sees it. ReadRecords then reports it,
// counts one error and goes on to the next line within the same call, so the second read already
// returns CCO with its 3 atoms.
TEST(ReadDispatch, CommentLineIsReportedAndSkipped) {
  ScopedLineParser parser;
  kxmolistream in;
  ASSERT_TRUE(in.openstring("CC\n# a comment\nCCO\n"));
  KxMolBase* mol = KxCreateMol(1);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_EQ(mol->NumAtoms(), 2u);
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_EQ(mol->NumAtoms(), 3u);
  // Reaching the end of the input with an empty molecule is no error, so the count checked below
  // stays at 1.
  EXPECT_FALSE(KxReadMolecule(in, *mol));
  std::string err = testing::internal::GetCapturedStderr();
  delete mol;
  EXPECT_EQ(in.GetErrorCount(), 1u);
  // The title is empty because the molecule is cleared before each record and the comment line
  // never gets as far as setting one.
  std::string expect = "Error reading molecule \"\" in Canonical stereo SMILES format.";
  ASSERT_NE(err.find(expect), std::string::npos) << err;
  // Equal first and last positions mean that the message was printed exactly once.
  EXPECT_EQ(err.find(expect), err.rfind(expect)) << err;
}

// Registering null takes the reader away and returns the old one. The read must then stop with a
// message before consuming anything, since every further record would fail the same way.
TEST(ReadDispatch, MissingReaderIsReportedAndEndsTheRead) {
  KxMolReader reader = KxRegisterMolReader(KxFormat::MOL2, nullptr);
  kxmolistream in;
  ASSERT_TRUE(in.SetFormat(KxFormat::MOL2));
  ASSERT_TRUE(in.openstring("@<TRIPOS>MOLECULE\nx\n"));
  KxMolBase* mol = KxCreateMol(1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxReadMolecule(in, *mol));
  std::string err = testing::internal::GetCapturedStderr();
  delete mol;
  // The registry outlives this test, so the reader goes back for the tests that run after it.
  KxRegisterMolReader(KxFormat::MOL2, reader);
  EXPECT_NE(err.find("No reader for the Tripos MOL2 format"), std::string::npos) << err;
}

// Everything the stream prints while reading it to the end; the molecules read are counted.
std::string ReadAll(kxmolistream& in, unsigned& count) {
  KxMolBase* mol = KxCreateMol(1);
  testing::internal::CaptureStderr();
  // Records skipped inside a call are not counted. The call that finally returns false is still
  // within the capture, and it is the one that can report that nothing was read.
  for (count = 0; KxReadMolecule(in, *mol);) ++count;
  std::string err = testing::internal::GetCapturedStderr();
  delete mol;
  return err;
}

// Sources in the wrong format must be named once and give no molecule. Two cases must stay silent:
// a text of blanks only, and one that does give a molecule.
TEST(ReadDispatch, ASourceThatGivesNoMoleculeIsNamedOnce) {
  // The length is given because the bytes include a zero: built from the literal alone, the string
  // would stop after the first 8 of its 24 bytes.
  const std::string bytes("\x89PNG\r\n\x1a\n\x00\x01\xff\xfe garbage\n\x13\x37\n", 24);
  const std::string xyz = "3\nwater\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n";
  const std::string pdb = "ATOM      1  CA  GLY A   1       1.000   2.000   3.000  1.00 10.00           C\nEND\n";
  struct Case {
    unsigned format;
    std::string text;
    const char* named;  // the format in the message; null: no message
  } cases[] = {
      {KxFormat::PDB, bytes, "PDB"},
      {KxFormat::PDB, xyz, "PDB"},
      {KxFormat::SDF, pdb, "MDL SDF"},
      {KxFormat::MOL2, xyz, "Tripos MOL2"},
      {KxFormat::CIF, bytes, "Crystallographic Information File (CIF)"},
      {KxFormat::CIF, pdb, "Crystallographic Information File (CIF)"},
      {KxFormat::PDB, " \n\n\t\n", nullptr},
      {KxFormat::PDB, pdb, nullptr},
  };
  for (const Case& c : cases) {
    kxmolistream in;
    ASSERT_TRUE(in.SetFormat(c.format));
    ASSERT_TRUE(in.openstring(c.text));
    unsigned count = 0;
    const std::string err = ReadAll(in, count);
    const std::string expect = c.named ? std::string("Nothing in a string reads as ") + c.named + ": no molecule read." : "";
    // The PDB text also appears under SDF and CIF, where a message is expected, so the named cases
    // are settled first. Of the silent ones, the PDB text gives 1 molecule and the blank text 0.
    EXPECT_EQ(count, c.named ? 0u : c.text == pdb ? 1u : 0u) << c.text;
    if (c.named) {
      ASSERT_NE(err.find(expect), std::string::npos) << c.named << "\n" << err;
      EXPECT_EQ(err.find(expect), err.rfind(expect)) << err;
    } else {
      // Only the common start of the message is searched for, so a report under whatever format
      // name would fail the check.
      EXPECT_EQ(err.find("Nothing in"), std::string::npos) << err;
    }
  }
  // A file is named by its path, gzip or not.
  const std::string path = testing::TempDir() + "kx_nothing_read_" + std::to_string(::getpid()) + ".sdf.gz";
  std::string packed;
  // XYZ text is packed under a name ending in .sdf.gz: the name decides both the format and the
  // unpacking, and the content then gives no SDF molecule.
  ASSERT_TRUE(KxPlatform::KxCompressData(packed, xyz.data(), xyz.size(), "gz"));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(packed.data(), 1, packed.size(), f);
  std::fclose(f);
  kxmolistream in(path.c_str());
  unsigned count = 0;
  const std::string err = ReadAll(in, count);
  std::remove(path.c_str());
  EXPECT_EQ(count, 0u);
  EXPECT_NE(err.find("Nothing in \"" + path + "\" reads as MDL SDF: no molecule read."), std::string::npos) << err;
}

// The limit is inclusive and leaves out the line end: with 8 bytes allowed, the line of 8 letters
// reads and the one of 9 does not.
TEST(ReadDispatch, ALineOverTheRecordLimitIsSkippedAndNamed) {
  ScopedLineParser parser;
  kxmolistream in;
  EXPECT_EQ(in.GetRecordLimit(), size_t(1) << 30);
  // Lowered from the default of 2^30 bytes so that short lines can pass it.
  in.SetRecordLimit(8);
  ASSERT_TRUE(in.openstring("CC\nCCCCCCCCCCCCCCCCCCCC\nCCCCCCCC\nCCCCCCCCC\n"));
  unsigned count = 0;
  const std::string err = ReadAll(in, count);
  EXPECT_EQ(count, 2u);  // 2 and 8 letters; 20 and 9 are over
  const std::string expect = "A record of a string is longer than the limit of 8 bytes on one record's text: it is skipped.";
  ASSERT_NE(err.find(expect), std::string::npos) << err;
  // Differing first and last positions show that the report is repeated for a later long line, not
  // given once per source.
  EXPECT_NE(err.find(expect), err.rfind(expect)) << err;
}

// Records of each multi-line reader, the middle one longer than the limit in one place: the long
// record is reported and fails, the records around it read whole, and the long text is never
// held (each reader skips the cut record up to the next one).
TEST(ReadDispatch, EveryTextReaderCutsARecordOverTheRecordLimit) {
  // One unbroken line of 600 bytes, over the limit of 400 by itself.
  const std::string lots(600, 'x');
  std::string lines;  // 600 bytes in lines of 60
  // Each of these lines stays far below 400 bytes, so only a limit on the text of the whole
  // record, not on a line, can catch them.
  for (int i = 0; i < 10; ++i) lines += std::string(59, 'y') + "\n";
  // The builders take the text that may grow as an argument, so each case puts the excess in a
  // chosen place: here the title line or the value of a data item.
  const auto sd = [](const std::string& title, const std::string& value) {
    return title + "\n  test\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n> <note>\n" +
           value + "\n\n$$$$\n";
  };
  const auto v3000 = [](const std::string& title, const std::string& atom) {
    return title + "\n  test\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
           "M  V30 COUNTS 1 0 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0" + atom +
           "\nM  V30 END ATOM\nM  V30 END CTAB\nM  END\n$$$$\n";
  };
  // MOL2 has no end marker: a record runs until the next MOLECULE section, so a cut inside the
  // comment must be skipped up to there.
  const auto mol2 = [](const std::string& title, const std::string& comment) {
    return "@<TRIPOS>MOLECULE\n" + title + "\n 1 0 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
           "      1 C1          0.0000    0.0000    0.0000 C.3     1  LIG1        0.0000\n"
           "@<TRIPOS>COMMENT\n" + comment + "\n";
  };
  // An XYZ record is delimited only by its atom count, here 2, so the reader must still step over
  // the right number of lines after a cut.
  const auto xyz = [](const std::string& title, const std::string& atom) {
    return "2\n" + title + "\nC 0 0 0" + atom + "\nO 1.2 0 0\n";
  };
  struct Case {
    const char* name;
    unsigned format;
    std::string text;
  } cases[] = {
      {"SD data item", KxFormat::SDF, sd("good1", "v") + sd("long", lines) + sd("good3", "v")},
      {"SD title", KxFormat::SDF, sd("good1", "v") + sd(lots, "v") + sd("good3", "v")},
      // the record's text ends exactly where its marker begins: the cut takes "$$$$" itself
      {"SD marker", KxFormat::SDF, sd("good1", "v") + sd("long", std::string(257, 'z')) + sd("good3", "v")},
      {"SD V3000", KxFormat::SDF, v3000("good1", "") + v3000("long", " " + lots) + v3000("good3", "")},
      {"MOL2", KxFormat::MOL2, mol2("good1", "c") + mol2("long", lines) + mol2("good3", "c")},
      {"XYZ title", KxFormat::XYZ, xyz("good1", "") + xyz(lots, "") + xyz("good3", "")},
      {"XYZ atom", KxFormat::XYZ, xyz("good1", "") + xyz("long", " " + lots) + xyz("good3", "")},
      {"CSV", KxFormat::CSV, "C,good1\nC" + lots + ",long\nC,good3\n"},
      {"FASTA title", KxFormat::FASTA, ">good1\nG\n>" + lots + "\nG\n>good3\nG\n"},
      {"FASTA sequence", KxFormat::FASTA, ">good1\nG\n>long\n" + std::string(500, 'G') + "\n>good3\nG\n"},
  };
  // Above the size of each good record and below the 500 and 600 byte texts that make the middle
  // ones too long.
  const size_t limit = 400;
  const std::string expect =
      "A record of a string is longer than the limit of 400 bytes on one record's text: it is skipped.";
  for (const Case& c : cases) {
    kxmolistream in;
    in.SetRecordLimit(limit);
    ASSERT_TRUE(in.SetFormat(c.format)) << c.name;
    ASSERT_TRUE(in.openstring(c.text)) << c.name;
    KxMolBase* mol = KxCreateMol(1);
    std::vector<std::string> titles;
    testing::internal::CaptureStderr();
    while (KxReadMolecule(in, *mol)) titles.emplace_back(mol->GetTitle());
    const std::string err = testing::internal::GetCapturedStderr();
    delete mol;
    // Getting good3 shows that the reader found the start of the next record after the cut, and
    // the absence of the middle title that no partial molecule was handed out.
    EXPECT_EQ(titles, (std::vector<std::string>{"good1", "good3"})) << c.name << "\n" << err;
    const size_t at = err.find(expect);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << err;
    EXPECT_EQ(at, err.rfind(expect)) << c.name << "\n" << err;
    // The long record fails inside the call that goes on to return good3, so the error count is
    // the only trace of it besides the message.
    EXPECT_EQ(in.GetErrorCount(), 1u) << c.name << "\n" << err;
  }
}

TEST(ReadDispatch, MultiConformerFormatChecks) {
  kxmolistream in;
  KxMCMolBase* mol = KxCreateMCMol(1);
  in.SetFormat(KxFormat::MF);  // refused: not readable
  testing::internal::CaptureStderr();
  // A refused format must not keep the stream from taking a valid one afterwards.
  EXPECT_TRUE(in.SetFormat(KxFormat::PDB));
  // SetFormat refuses the format inside KxReadMolFromString, which returns before it opens the
  // bytes.
  EXPECT_FALSE(KxReadMoleculeFromString(*mol, KxFormat::MF, 0x4000, false, "x"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Unable to set unknown read format (Molecular Formula)"), std::string::npos) << err;
  std::string pdb = "ATOM      1  CA  GLY A   1       1.000   2.000   3.000  1.00 10.00           C\nEND\n";
  // The thread's stream, last used by the refused call, is closed and set up anew. Flavour 0x7F16
  // holds all six PDB perception bits, 0x100 to 0x2000, and its low byte 0x16 is what the reader
  // itself gets.
  EXPECT_TRUE(KxReadMoleculeFromString(*mol, KxFormat::PDB, 0x7F16, false, pdb));
  EXPECT_EQ(mol->NumAtoms(), 1u);
  std::string packed;
  ASSERT_TRUE(KxPlatform::KxCompressData(packed, pdb.data(), pdb.size(), "gz"));
  // A string has no file name to tell that it is packed, so the flag must. The atom count stays 1
  // because the molecule is cleared before each read.
  EXPECT_TRUE(KxReadMoleculeFromString(*mol, KxFormat::PDB, 0x7F16, true, packed));
  EXPECT_EQ(mol->NumAtoms(), 1u);
  delete mol;
}

// Header records and CIF block text read into conformers belong to the molecule; a molecule
// served from the read-ahead cache keeps none on its active conformer.
TEST(ReadDispatch, ConformerHeaderDataMovesToTheMolecule) {
  const unsigned cif = KxGetCIFBlockDataTag();
  KxMCMolBase* mol = KxCreateMCMol(1);
  mol->NewAtom(6u);
  KxConfBase* a = mol->NewConf();
  KxConfBase* b = mol->NewConf();
  KxAddPDBData(*a, "HEADER", "one");
  KxSetTagDataPair(*a, cif, "data_a\n", cif);
  KxSetTagDataPair(*b, cif, "data_b\n", cif);
  // Only the first conformer has a header, but both have block text, so the move must handle each
  // kind of data by itself.
  KxMoveConfDataToMolecule(*mol);
  EXPECT_FALSE(KxHasPDBData(*a));
  EXPECT_FALSE(KxHasTagDataPairs(*a, cif));
  EXPECT_FALSE(KxHasTagDataPairs(*b, cif));
  EXPECT_TRUE(KxHasPDBData(*mol));
  std::vector<std::string> texts;
  std::unique_ptr<KxSystem::KxIterBase<KxSDDataPair>> pairs(KxGetTagDataPairs(*mol, cif));
  for (; pairs->IsValid(); pairs->Next()) texts.push_back((*pairs)->value);
  // Both texts share one tag: the second is added after the first in conformer order and does not
  // replace it.
  EXPECT_EQ(texts, (std::vector<std::string>{"data_a\n", "data_b\n"}));

  kxmolistream in;
  KxMolBase* cached = KxCreateMol(1);
  cached->NewAtom(8u);
  KxSetTagDataPair(*cached, cif, "data_c\n", cif);
  KxAddPDBData(*cached, "HEADER", "two");
  // The stream owns the molecule from here and the read frees it, so the test deletes only mol. No
  // source is opened: KxReadSingleConfMolecule serves the cache before it would read.
  in.PushCachedMolecule(cached, 0);
  ASSERT_TRUE(KxReadSingleConfMolecule(in, *mol));
  ASSERT_NE(mol->GetActive(), nullptr);
  EXPECT_FALSE(KxHasTagDataPairs(*mol->GetActive(), cif));
  EXPECT_FALSE(KxHasPDBData(*mol->GetActive()));
  delete mol;
}

TEST(MolStream, OpenChoosesFormatAndGzip) {
  std::string dir = testing::TempDir();
  const std::string stem = dir + "kx_stream_" + std::to_string(getpid());
  std::string plain = stem + ".pdb", packed = stem + ".pdb.gz";
  std::string pdb = "ATOM      1  CA  GLY A   1       1.000   2.000   3.000  1.00 10.00           C\nEND\n";
  std::string gz;
  ASSERT_TRUE(KxPlatform::KxCompressData(gz, pdb.data(), pdb.size(), "gz"));
  for (auto [path, bytes] : {std::pair{plain, pdb}, std::pair{packed, gz}}) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  kxmolistream in;
  // One stream opens packed, plain and packed again, so the gzip setting has to follow each name
  // and not linger from the file before.
  for (const std::string& path : {packed, plain, packed}) {
    ASSERT_TRUE(in.open(path.c_str())) << path;
    EXPECT_EQ(in.GetFileName(), path);
    EXPECT_EQ(in.GetFormat(), KxFormat::PDB);
    EXPECT_EQ(in.GetGzip(), path == packed);
    KxMolBase* mol = KxCreateMol(1);
    EXPECT_TRUE(KxReadMolecule(in, *mol)) << path;
    EXPECT_EQ(mol->NumAtoms(), 1u);
    delete mol;
  }
  // A bare extension sets the format but leaves no file name.
  ASSERT_TRUE(in.open(".sdf"));
  EXPECT_EQ(in.GetFormat(), KxFormat::SDF);
  EXPECT_EQ(in.GetFileName(), "");
  ASSERT_TRUE(in.open(plain.c_str()));
  // Opening a string after a file must drop the name of that file.
  ASSERT_TRUE(in.openstring(pdb));
  EXPECT_EQ(in.GetFileName(), "");
  ASSERT_TRUE(in.open("-"));
  EXPECT_EQ(in.GetFormat(), KxFormat::SMI);
  EXPECT_EQ(in.GetFileName(), "");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(in.open((dir + "kx_no_such_file.pdb").c_str()));
  EXPECT_FALSE(in.openstring(""));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Unable to open \"" + dir + "kx_no_such_file.pdb\" for reading molecules."), std::string::npos);
  // The empty string is refused without a message of its own, while the missing file is named.
  EXPECT_EQ(err.find("kxmolistream string"), std::string::npos) << err;
  std::remove(plain.c_str());
  std::remove(packed.c_str());
}

TEST(MolStream, FlavoursAndFormats) {
  kxmolistream in;
  EXPECT_EQ(in.GetFlavor(KxFormat::PDB), 0x7F16u);
  EXPECT_EQ(in.GetFlavor(KxFormat::MF), 0u);
  testing::internal::CaptureStderr();
  // 0x4000 alone is refused, yet the flavour then reads 0x41FF, which still has the bits 0x1 to
  // 0x20 that the CIF perception tests.
  EXPECT_FALSE(in.SetFlavor(KxFormat::CIF, 0x4000));
  EXPECT_EQ(in.GetFlavor(KxFormat::CIF), 0x41FFu);
  // An id past the last format gives 0 and a message.
  EXPECT_EQ(in.GetFlavor(28), 0u);
  kxmolostream out;
  // RDF is a format for reading only, and output streams have flavour defaults of their own.
  EXPECT_FALSE(out.SetFormat(KxFormat::RDF));
  EXPECT_EQ(out.GetFlavor(KxFormat::PDB), 0x6744u);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Unknown flavor (16384) for format (24) in set iflavor."), std::string::npos) << err;
  EXPECT_NE(err.find("format (28) is larger than KxFormat::MAXFORMAT"), std::string::npos) << err;
  EXPECT_NE(err.find("Unable to set unknown write format (MDL RDF)"), std::string::npos) << err;
}

TEST(MolStream, StringOutputAndRewind) {
  kxmolostream out;
  ASSERT_TRUE(out.openstring());
  out.GetStream() << "abc";
  out << std::endl;
  EXPECT_EQ(out.GetString(), "abc\n");
  ScopedLineParser parser;
  kxmolistream in;
  ASSERT_TRUE(in.openstring("CCC\nCC\n"));
  KxMolBase* mol = KxCreateMol(1);
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  // "CCC" and its line end take 4 bytes, so the position is that of the next record; seeking to 4
  // below therefore reads "CC".
  EXPECT_EQ(in.tell(), 4);
  ASSERT_TRUE(in.rewind());
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_EQ(mol->NumAtoms(), 3u);
  ASSERT_TRUE(in.seek(4));
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_EQ(mol->NumAtoms(), 2u);
  delete mol;
}

// Element inference from the name columns, the residue name and the element columns.
TEST(PDBElement, NamesResiduesAndElementColumns) {
  // Names are given with their blanks because the column counts: " CA " in ALA is carbon, while
  // "CA  " in residue CA is calcium.
  struct Case {
    const char* name;
    const char* res;
    const char* element;  // columns 77-78, "" for a line that ends before them
    // An isotope of 0 states no expectation; only the deuterium rows compare it.
    unsigned z, isotope;
  } cases[] = {
      {" CA ", "ALA", "", 6, 0},   {"CA  ", " CA", "", 20, 0},  {"HG  ", " HG", "", 80, 0},
      {" D1 ", "LIG", "", 1, 2},   {"HE21", "GLN", "", 1, 0},   {"HE12", "LIG", " H", 1, 0},
      {"HE12", "LIG", "", 2, 0},   {"HE12", "ALA", " S", 1, 0}, {" UNK", "LIG", "", 0, 0},
      {"UNK ", "LIG", "", 0, 0},   {" UNK", "LIG", " C", 6, 0}, {" C1 ", "LIG", " X", 0, 0},
      {" C1 ", "LIG", " D", 1, 2}, {"ND1 ", "HIS", "", 7, 0},   {" FE ", "HEM", "", 26, 0},
      {"CL1 ", "176", "", 17, 0},  {"1HB ", "ALA", "", 1, 0},   {" N1 ", "NAD", "", 7, 0},
      {" NC ", "NAD", "", 6, 0},   {"C4' ", "LIG", "", 6, 0},   {" CL ", "LIG", "CL", 17, 0},
      // Names written from column 13 in standard residues (Amber style): the first letter.
      {"CB  ", "ALA", "", 6, 0},   {"CA  ", "GLY", "", 6, 0},   {"NE2 ", "GLN", "", 7, 0},
      {"SD  ", "MET", "", 16, 0},  {"OP1 ", " DA", "", 8, 0},   {"CH3 ", "ACE", "", 6, 0},
      {"HH31", "ACE", "", 1, 0},   {"CB  ", "ALA", " C", 6, 0},
  };
  for (const Case& c : cases) {
    char line[100];
    std::snprintf(line, sizeof line, "HETATM    1 %4s %3s A   1       0.000   0.000   0.000  1.00 10.00          %s",
                  c.name, c.res, c.element);
    // Cuts the line after column 66, the end of the temperature factor, so that the element
    // columns are missing and not merely blank.
    if (!*c.element) line[66] = 0;
    KxDefaultMol mol;
    // Starts with atomic number 0, so any other element must come from the inference.
    KxAtomBase* atom = mol.NewAtom(0u);
    KxInferPDBElement(line, *atom);
    EXPECT_EQ(atom->GetAtomicNum(), c.z) << "'" << c.name << "' " << c.res << " '" << c.element << "'";
    EXPECT_EQ(c.isotope ? atom->GetIsotope() : c.isotope, c.isotope) << c.name;
  }
}

}  // namespace
}  // namespace KxChem

namespace KxChem {
namespace {

// The names start in column 13, where "CA" could be taken for calcium (20); in a standard residue
// it must give carbon (6).
TEST(PDBElement, ShiftedNamesAreReportedOncePerFile) {
  const std::string atoms =
      "ATOM      1 N    ALA A   1      -0.966   0.493   1.500  1.00  0.00\n"
      "ATOM      2 CA   ALA A   1       0.257   0.418   0.692  1.00  0.00\n"
      "ATOM      3 C    ALA A   1      -0.094   0.017  -0.716  1.00  0.00\n"
      "ATOM      4 O    ALA A   1      -1.056  -0.682  -0.923  1.00  0.00\n"
      "ATOM      5 CB   ALA A   1       1.204  -0.620   1.296  1.00  0.00\n";
  // The same atoms in two models: the elements come out twice, but the warning must not.
  const std::string text = "MODEL        1\n" + atoms + "ENDMDL\nMODEL        2\n" + atoms + "ENDMDL\nEND\n";
  kxmolistream in;
  ASSERT_TRUE(in.SetFormat(KxFormat::PDB));
  ASSERT_TRUE(in.openstring(text));
  KxMolBase* mol = KxCreateMol(1);
  std::vector<unsigned> elements;
  testing::internal::CaptureStderr();
  while (KxReadMolecule(in, *mol))
    for (KxSystem::KxIter<KxAtomBase> it(mol->GetAtoms()); it; ++it) elements.push_back((*it)->GetAtomicNum());
  const std::string err = testing::internal::GetCapturedStderr();
  delete mol;
  EXPECT_EQ(elements, (std::vector<unsigned>{7, 6, 6, 8, 6, 7, 6, 6, 8, 6}));
  // The message quotes the first shifted atom as its example; the nine after it add no report.
  const std::string expect = "Warning: Atom names of standard residues in a string start one column early "
                             "(\"N   \" in ALA): their elements are read from the first letter of the name.";
  ASSERT_NE(err.find(expect), std::string::npos) << err;
  EXPECT_EQ(err.find(expect), err.rfind(expect)) << err;
}

}  // namespace
}  // namespace KxChem
