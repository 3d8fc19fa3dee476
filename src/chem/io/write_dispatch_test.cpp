/*
 * Checks the write dispatch from outside: which conformers reach a writer, with which titles,
 * comments and flags, what text lands in the stream, and which status comes back. Most tests put a
 * small writer or notation generator into the process-wide registry, write a molecule to an
 * in-memory stream and compare the whole output. Writers registered through ScopedWriter record
 * each call in one shared log, which a test reads after the write. The scoped helpers must outlive
 * the writes they serve, because their destructors put the former registry entry back. Tests of
 * refusals also capture stderr and look for the message there.
 */
#include "chem/io/write_dispatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/io/write_status.h"
#include "chem/model/comments.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/mol_factory.h"
#include "platform/byte_stream.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {
namespace write_dispatch_test {

// What the test writers saw, call by call.
struct WriterLog {
  // The three vectors grow together, so equal indexes describe the same writer call.
  std::vector<std::string> titles;
  std::vector<unsigned> flags;
  std::vector<std::string> comments;
  // Makes WriteTitleBlock return false after it has logged the call but before it writes a byte.
  bool fail = false;
};

// One log for the whole process, since a writer is a plain function pointer and has nowhere else
// to keep state. ScopedWriter empties it on construction; a test that loops over cases has to
// empty it again itself.
WriterLog& Log() {
  static WriterLog log;
  return log;
}

// A molfile stand-in: the title line and "M  END"; the dispatch adds the SD items.
bool WriteTitleBlock(kxmolostream& out, KxMolBase& mol, unsigned flags) {
  // Logging comes before the failure check, so a refused call is counted too.
  // FailingWriterIsTheResult depends on this order.
  Log().titles.push_back(mol.GetTitle());
  Log().flags.push_back(flags);
  Log().comments.push_back(KxGetMolComment(mol));
  if (Log().fail) return false;
  out.GetStream() << mol.GetTitle() << "\nM  END\n";
  return static_cast<bool>(out);
}

// Swaps a writer in for one scope. Registration returns the previous entry, which the destructor
// registers again, so later tests find the registry as it was. Set Log().fail only after
// constructing this, because the constructor replaces the log with a fresh one.
struct ScopedWriter {
  unsigned format;
  KxMolWriter old;
  ScopedWriter(unsigned f, KxMolWriter w = WriteTitleBlock) : format(f), old(KxRegisterMolWriter(f, w)) {
    Log() = WriterLog();
  }
  ~ScopedWriter() { KxRegisterMolWriter(format, old); }
};

// The same swap for the generators that return a line notation as text. It leaves the log alone,
// as these generators don't record anything.
struct ScopedNotation {
  unsigned format;
  KxNotationWriter old;
  ScopedNotation(unsigned f, std::string (*text)(KxMolBase&, unsigned))
      : format(f), old(KxRegisterNotationWriter(f, KxNotationWriter{text, nullptr})) {}
  ~ScopedNotation() { KxRegisterNotationWriter(format, old); }
};

// Three carbons; conformers and their titles, comments and SD data are added by each test.
std::unique_ptr<KxMCMolBase> Propane(unsigned type = 1) {
  std::unique_ptr<KxMCMolBase> mol(KxCreateMCMol(type));
  KxAtomBase* a = mol->NewAtom(6u);
  KxAtomBase* b = mol->NewAtom(6u);
  KxAtomBase* c = mol->NewAtom(6u);
  mol->NewBond(a, b, 1);
  mol->NewBond(b, c, 1);
  mol->SetTitle("propane");
  return mol;
}

// Writes through a fresh string stream and returns what it holds, even when the write failed, so
// callers can check partial output. Flavour 0 means that the stream keeps its own default, so an
// explicit flavour of 0 can't be tested through this helper.
std::string WriteToString(unsigned format, KxMCMolBase& mol, unsigned* status = nullptr, unsigned flavor = 0) {
  kxmolostream out;
  if (flavor) { EXPECT_TRUE(out.SetFlavor(format, flavor)); }
  EXPECT_TRUE(out.SetFormat(format));
  EXPECT_TRUE(out.openstring(false));
  unsigned s = KxWriteMolecule(out, mol);
  if (status) *status = s;
  return out.GetString();
}

// Three conformers cover the cases: the first has its own title and data, the second has data but
// no title and so is written as "propane", the third has a title but no data, so only the
// molecule's "source" item follows it.
TEST(WriteDispatch, EachSDFConformerCarriesTheMoleculesThenItsOwnSDData) {
  ScopedWriter writer(KxFormat::SDF);
  std::unique_ptr<KxMCMolBase> mol = Propane();
  KxAddSDData(*mol, "source", "test");
  KxConfBase* first = mol->GetActive();
  KxConfBase* second = mol->NewConf();
  KxConfBase* third = mol->NewConf();
  first->SetTitle("one");
  third->SetTitle("three");
  KxAddSDData(*first, "energy", "1.5");
  KxAddSDData(*second, "energy", "2.5");
  KxSetMolComment(*mol, "molecule comment");
  KxSetMolComment(*second, "second comment");
  // The active conformer is neither the first nor the last written, so a write that merely left
  // the active one at either end would be noticed below.
  mol->SetActive(second);

  unsigned status = 99;
  const std::string text = WriteToString(KxFormat::SDF, *mol, &status);
  EXPECT_EQ(status, KxWriteStatus::Written);
  EXPECT_EQ(text,
            "one\nM  END\n> <source>\ntest\n\n> <energy>\n1.5\n\n$$$$\n"
            "propane\nM  END\n> <source>\ntest\n\n> <energy>\n2.5\n\n$$$$\n"
            "three\nM  END\n> <source>\ntest\n\n$$$$\n");
  // A conformer without a comment shows the writer an empty one; the molecule's own comment does
  // not take its place.
  EXPECT_EQ(Log().comments, (std::vector<std::string>{"", "second comment", ""}));
  // Everything the conformers lent the molecule is gone again.
  std::vector<std::string> names;
  for (KxSystem::KxIter<KxSDDataPair> it(KxGetSDDataPairs(*mol)); it; ++it) names.push_back(it->name);
  EXPECT_EQ(names, std::vector<std::string>{"source"});
  EXPECT_STREQ(mol->GetMCMolTitle(), "propane");
  EXPECT_STREQ(KxGetMolComment(*mol), "molecule comment");
  EXPECT_EQ(mol->GetActive(), second);
  EXPECT_TRUE(KxHasSDData(*first));
  EXPECT_TRUE(KxHasSDData(*second));
}

// Line ends inside a value vanish in pairs: two between a and b give "ab", three leave one and
// give "a" and "b" on separate lines, four give "ab" again. An empty line would end the SD item
// early, which is why none may stay inside a value.
TEST(WriteDispatch, BlankLinesInSDValues) {
  ScopedWriter writer(KxFormat::SDF);
  struct Case {
    const char* value;
    const char* written;  // the item's lines between its header and the closing empty line
    // The status of the single-molecule call. KxWriteMolecule turns the same outcome into Written,
    // which the end of the loop checks.
    unsigned byFormat;
  };
  const Case cases[] = {
      {"a\n\nb", "ab\n", KxWriteStatus::BlankLineRemoved},
      {"a\n\n\nb", "a\nb\n", KxWriteStatus::BlankLineRemoved},
      {"a\n\n\n\nb", "ab\n", KxWriteStatus::BlankLineRemoved},
      {"\n\n", "", KxWriteStatus::BlankLineRemoved},
      {"", "", KxWriteStatus::Written},
      {"a\nb", "a\nb\n", KxWriteStatus::Written},
  };
  for (const Case& c : cases) {
    std::unique_ptr<KxMCMolBase> mol = Propane();
    KxAddSDData(*mol, "note", c.value);
    // For an empty value the header is followed directly by the closing empty line: "> <note>", an
    // empty line, then "$$$$".
    const std::string expected = std::string("propane\nM  END\n> <note>\n") + c.written + "\n$$$$\n";
    kxmolostream out;
    out.SetFormat(KxFormat::SDF);
    out.openstring(false);
    EXPECT_EQ(KxWriteMoleculeByFormat(out, *mol), c.byFormat) << c.value;
    EXPECT_EQ(out.GetString(), expected) << c.value;
    unsigned status = 99;
    EXPECT_EQ(WriteToString(KxFormat::SDF, *mol, &status), expected) << c.value;
    EXPECT_EQ(status, KxWriteStatus::Written) << c.value;
  }
}

// The directory doesn't exist, so opening fails and leaves the stream in a failed state. Both
// entry points must notice that before calling the writer, hence the empty log.
TEST(WriteDispatch, FailedStreamGivesStreamFailedAndWritesNothing) {
  ScopedWriter writer(KxFormat::SDF);
  std::unique_ptr<KxMCMolBase> mol = Propane();
  kxmolostream out;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(out.open("/nonexistent-directory/out.sdf"));
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(out);
  EXPECT_EQ(KxWriteMolecule(out, *mol), KxWriteStatus::StreamFailed);
  EXPECT_EQ(KxWriteMoleculeByFormat(out, *mol), KxWriteStatus::StreamFailed);
  EXPECT_TRUE(Log().titles.empty());
}

// The stream itself is fine here; the writer's false alone becomes StreamFailed. There are two
// conformers, so a single logged call proves that the second was not tried.
TEST(WriteDispatch, FailingWriterIsTheResult) {
  ScopedWriter writer(KxFormat::SDF);
  Log().fail = true;
  std::unique_ptr<KxMCMolBase> mol = Propane();
  mol->NewConf();
  unsigned status = 0;
  WriteToString(KxFormat::SDF, *mol, &status);
  EXPECT_EQ(status, KxWriteStatus::StreamFailed);
  EXPECT_EQ(Log().titles.size(), 1u) << "the first failure ends the write";
}

TEST(WriteDispatch, PDBAtomLimitIsCheckedBeforeWriting) {
  ScopedWriter writer(KxFormat::PDB);
  // The two sides of the limit: 99999 atoms are written, 100000 are refused.
  for (unsigned atoms : {99999u, 100000u}) {
    // ScopedWriter emptied the log only once, before the loop, so without this the first round's
    // title would be counted in the second.
    Log() = WriterLog();
    std::unique_ptr<KxMCMolBase> mol(KxCreateMCMol(1));
    for (unsigned i = 0; i < atoms; ++i) mol->NewAtom(8u);
    mol->SetTitle("water box");
    testing::internal::CaptureStderr();
    unsigned status = 99;
    // A flavour that asks for no residue perception: the limit is all that is looked at.
    const std::string text = WriteToString(KxFormat::PDB, *mol, &status, 0x4003);
    const std::string err = testing::internal::GetCapturedStderr();
    if (atoms < 100000) {
      EXPECT_EQ(status, KxWriteStatus::Written);
      EXPECT_EQ(Log().titles.size(), 1u);
    } else {
      EXPECT_EQ(status, KxWriteStatus::TooManyAtomsForPDB);
      EXPECT_TRUE(text.empty());
      EXPECT_TRUE(Log().titles.empty());
      EXPECT_NE(err.find("Molecule \"water box\" has too many atoms (100000) for PDB format."), std::string::npos)
          << err;
      // The single-molecule call has to apply the limit on its own, without KxWriteMolecule in
      // front of it.
      kxmolostream out;
      out.SetFormat(KxFormat::PDB);
      out.openstring(false);
      testing::internal::CaptureStderr();
      EXPECT_EQ(KxWriteMoleculeByFormat(out, *mol), KxWriteStatus::TooManyAtomsForPDB);
      testing::internal::GetCapturedStderr();
    }
  }
  // The 7 is an arbitrary status that has to come back unchanged when the limit doesn't apply.
  EXPECT_EQ(KxCheckPDBAtomLimit(KxFormat::SDF, *Propane(), 7), 7u);
}

TEST(WriteDispatch, PDBPreparationPicksTheWriterFlags) {
  ScopedWriter writer(KxFormat::PDB);
  struct Case {
    unsigned flavor;
    unsigned dimension;
    unsigned flags;
  };
  // In none of these rows does bit 0x4000 reach the writer. With 0x4000 alone the dimension picks
  // the flags: 0x144 for 3D, 0x3 for 2D. 0x6744 keeps its other bits and gains 0x3 when the
  // molecule isn't 3D, giving 0x2747, whereas 0x4144 stays 0x144 even at dimension 0.
  const Case cases[] = {
      {0x6744, 3, 0x2744}, {0x6744, 0, 0x2747}, {0x6744, 2, 0x2747},
      {0x4003, 3, 0x3},    {0x4000, 3, 0x144},  {0x4000, 2, 0x3},
      {0x4144, 0, 0x144},
  };
  for (const Case& c : cases) {
    Log() = WriterLog();
    std::unique_ptr<KxMCMolBase> mol = Propane();
    mol->SetDimension(c.dimension);
    kxmolostream out;
    ASSERT_TRUE(out.SetFlavor(KxFormat::PDB, c.flavor));
    out.SetFormat(KxFormat::PDB);
    out.openstring(false);
    EXPECT_EQ(KxWriteMolecule(out, *mol), KxWriteStatus::Written);
    ASSERT_EQ(Log().flags.size(), 1u);
    EXPECT_EQ(Log().flags[0], c.flags) << std::hex << c.flavor << " dim " << c.dimension;
  }
}

TEST(WriteDispatch, MissingWriterOrUnwritableFormat) {
  std::unique_ptr<KxMCMolBase> mol = Propane();
  // Registering a null writer removes the entry and returns the former one, which is kept here to
  // be put back below.
  KxMolWriter none = KxRegisterMolWriter(KxFormat::MOL2, nullptr);
  testing::internal::CaptureStderr();
  unsigned status = 0;
  EXPECT_EQ(WriteToString(KxFormat::MOL2, *mol, &status), "");
  EXPECT_EQ(status, KxWriteStatus::NotWritable);
  kxmolostream out;
  out.openstring(false);
  std::string text;
  EXPECT_FALSE(KxWriteMoleculeToString(text, KxFormat::RDF, 0x4000, false, *mol));
  std::string err = testing::internal::GetCapturedStderr();
  // Must be reached even after a failed check, or later tests would lack the writer. The checks
  // above are EXPECT, not ASSERT, for they let the test run on.
  KxRegisterMolWriter(KxFormat::MOL2, none);
  EXPECT_NE(err.find("No writer for the Tripos MOL2 format is built into this library."), std::string::npos) << err;
  EXPECT_NE(err.find("Unable to set unknown write format (MDL RDF)"), std::string::npos) << err;
}

// Each entry point names itself in its message, so both texts are looked for. The string version
// reports the same condition only as false.
TEST(WriteDispatch, ConformerlessMolecules) {
  std::unique_ptr<KxMCMolBase> mol = Propane();
  mol->DeleteConfs();
  ASSERT_EQ(mol->NumConfs(), 0u);
  kxmolostream out;
  out.SetFormat(KxFormat::MF);
  out.openstring(false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(KxWriteConstMolecule(out, *mol), KxWriteStatus::NoConformers);
  EXPECT_EQ(KxWriteMolecule(out, *mol), KxWriteStatus::NoConformers);
  std::string text;
  EXPECT_FALSE(KxWriteMoleculeToString(text, KxFormat::MF, 0x4001, false, *mol));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("KxWriteConstMolecule() : unable to write KxMCMolBase without any conformers!"),
            std::string::npos);
  EXPECT_NE(err.find("KxWriteMolecule() : unable to write KxMCMolBase without any conformers!"), std::string::npos);
}

// Puts the title the generator sees into the text, so the output tells which conformer was lent to
// the molecule.
std::string SmilesOfTitle(KxMolBase& mol, unsigned) { return std::string("C") + mol.GetTitle(); }
std::string NoText(KxMolBase&, unsigned) { return std::string(); }

TEST(WriteDispatch, OneLineFormatsWriteTheActiveConformerOnly) {
  ScopedNotation smiles(KxFormat::SMI, SmilesOfTitle);
  std::unique_ptr<KxMCMolBase> mol = Propane();
  mol->GetActive()->SetTitle("a");
  KxConfBase* b = mol->NewConf();
  b->SetTitle("b");
  mol->SetActive(b);
  // The first "b" comes from the generator's "C" plus title, the second is the title the dispatch
  // adds after a space.
  EXPECT_EQ(WriteToString(KxFormat::SMI, *mol), "Cb b\n");
  EXPECT_STREQ(mol->GetMCMolTitle(), "propane");
  EXPECT_EQ(mol->GetActive(), b);
}

// The tetrahedral value of the first atom against its neighbours, and the cis/trans value of the
// first bond of order 2 against the first neighbours of its ends, as a text.
std::string StereoSeen(KxMolBase& mol, unsigned) {
  std::string out;
  for (KxSystem::KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    // The stereo value is relative to the order of the neighbours, so the expected numbers hold
    // only for the order in which the atom's iterator gives them.
    std::vector<KxAtomBase*> nbrs;
    for (KxSystem::KxIter<KxAtomBase> n(a->GetAtoms()); n; ++n) nbrs.push_back(*n);
    if (unsigned v = a->GetStereo(nbrs, 57)) out += "atom" + std::to_string(a->GetIdx()) + "=" + std::to_string(v);
  }
  // An empty text for a molecule with atoms counts as a refusal and fails the write, so the
  // absence of stereo needs a word of its own.
  return out.empty() ? "none" : out;
}

// CHFClBr in 3D with its neighbours at the given places.
std::unique_ptr<KxMCMolBase> Halomethane(const double (&at)[4][3]) {
  std::unique_ptr<KxMCMolBase> mol(KxCreateMCMol(1));
  mol->SetTitle("t");
  KxAtomBase* c = mol->NewAtom(6u);
  // Fluorine, chlorine, bromine and hydrogen: four different neighbours, which make the carbon a
  // stereocentre.
  const unsigned elements[4] = {9, 17, 35, 1};
  const double origin[3] = {0, 0, 0};
  mol->SetAtomCoords(c, origin);
  for (int i = 0; i < 4; ++i) {
    KxAtomBase* n = mol->NewAtom(elements[i]);
    mol->SetAtomCoords(n, at[i]);
    mol->NewBond(c, n, 1);
  }
  mol->SetDimension(3);
  return mol;
}

TEST(WriteDispatch, StereoFrom3DBeforeLineNotations) {
  ScopedNotation smiles(KxFormat::SMI, StereoSeen);
  // Alternate corners of a cube around the carbon at the origin, which form a regular tetrahedron.
  const double tetrahedral[4][3] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
  // Without a stereo flavour bit nothing is perceived; with it, the centre gets its value.
  EXPECT_EQ(WriteToString(KxFormat::SMI, *Halomethane(tetrahedral), nullptr, 0x1), "none t\n");
  EXPECT_EQ(WriteToString(KxFormat::SMI, *Halomethane(tetrahedral), nullptr, 0x19), "atom0=2 t\n");
  // A flat centre: the preparation reports it in the writer's terms and writes on.
  const double flat[4][3] = {{1, 0, 0}, {-0.5, 0.866, 0}, {-0.5, -0.866, 0}, {0.3, 0.4, 0}};
  testing::internal::CaptureStderr();
  EXPECT_EQ(WriteToString(KxFormat::SMI, *Halomethane(flat), nullptr, 0x19), "none t\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Kx3DToAtomStereo had a problem during KxWriteMolecule when writing 't'"), std::string::npos)
      << err;
}

// A generator that gives no text for a molecule with atoms refused it: the write fails (an
// InChI file keeps its empty line, one per molecule); a molecule without atoms has no text.
TEST(WriteDispatch, EmptyTextsOfLineNotations) {
  ScopedNotation smiles(KxFormat::SMI, NoText);
  ScopedNotation inchi(KxFormat::INCHI, NoText);
  std::unique_ptr<KxMCMolBase> mol = Propane();
  unsigned status = 0;
  EXPECT_EQ(WriteToString(KxFormat::SMI, *mol, &status), "");
  EXPECT_EQ(status, KxWriteStatus::StreamFailed);
  EXPECT_EQ(WriteToString(KxFormat::INCHI, *mol, &status), "\n");
  EXPECT_EQ(status, KxWriteStatus::StreamFailed);
  std::unique_ptr<KxMCMolBase> empty(KxCreateMCMol(1));
  // Gives the atomless molecule a conformer, since a molecule with none is refused with
  // NoConformers and would not test the empty text.
  empty->NewConf();
  EXPECT_EQ(WriteToString(KxFormat::SMI, *empty, &status), "");
  EXPECT_EQ(status, KxWriteStatus::Written);
  EXPECT_EQ(WriteToString(KxFormat::INCHI, *empty, &status), "\n");
  EXPECT_EQ(status, KxWriteStatus::Written);
}

// No test writer is registered: the formula line is the dispatch's own. It reads "C3" because the
// model holds three carbons and no hydrogens. Flavour 0x4001 adds the title after it, 0x4000
// leaves it out.
TEST(WriteDispatch, MolecularFormulaToGzipString) {
  std::unique_ptr<KxMCMolBase> mol = Propane();
  std::string packed;
  ASSERT_TRUE(KxWriteMoleculeToString(packed, KxFormat::MF, 0x4001, true, *mol));
  // A gzip member has at least a 10-byte header and an 8-byte trailer, so anything with content is
  // longer than 18 bytes.
  ASSERT_GT(packed.size(), 18u);
  const std::string path = testing::TempDir() + "/kx_write_mf_" + std::to_string(getpid()) + ".gz";
  {
    // The inner scope closes the file, which flushes it before gzip reads it.
    std::ofstream file(path, std::ios::binary);
    file << packed;
  }
  std::string command = "gzip -dc '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char chunk[256];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
  // gzip checks the trailer's checksum and length, so exit status 0 also shows that the stream was
  // finished properly.
  EXPECT_EQ(pclose(pipe), 0);
  std::remove(path.c_str());
  EXPECT_EQ(text, "C3 propane\n");
  std::string plain;
  ASSERT_TRUE(KxWriteMoleculeToString(plain, KxFormat::MF, 0x4000, false, *mol));
  EXPECT_EQ(plain, "C3\n");
}

TEST(WriteDispatch, XYZUsesDoublePrecisionForDoubleConformers) {
  ScopedWriter writer(KxFormat::XYZ);
  struct Case {
    unsigned type;    // multi-conformer type: 1 float, 2 double
    unsigned flavor;  // the stream's XYZ flavour
    unsigned flags;   // what the writer is handed
  };
  // A double molecule gains bit 0x8: 0x4003 becomes 0xB. Bit 0x4 in the flavour prevents this and
  // is itself dropped, so 0x4007 becomes 0x3. With 0x8 already set the result is 0xB as well, and
  // the float molecule stays at 0x3.
  const Case cases[] = {{1, 0x4003, 0x3}, {2, 0x4003, 0xB}, {2, 0x4007, 0x3}, {2, 0x400B, 0xB}};
  for (const Case& c : cases) {
    for (bool constWrite : {false, true}) {
      Log() = WriterLog();
      std::unique_ptr<KxMCMolBase> mol = Propane(c.type);
      // A second conformer makes the writer run twice, so the check below sees that both calls get
      // the same flags.
      mol->NewConf();
      kxmolostream out;
      ASSERT_TRUE(out.SetFlavor(KxFormat::XYZ, c.flavor));
      out.SetFormat(KxFormat::XYZ);
      out.openstring(false);
      const unsigned status = constWrite ? KxWriteConstMolecule(out, *mol) : KxWriteMolecule(out, *mol);
      EXPECT_EQ(status, KxWriteStatus::Written);
      EXPECT_EQ(Log().flags, std::vector<unsigned>(2, c.flags)) << c.type << " " << std::hex << c.flavor;
      // The extra precision bit belongs to the call only; the flavour stored in the stream must
      // not change.
      EXPECT_EQ(out.GetFlavor(KxFormat::XYZ), c.flavor);
    }
  }
}

TEST(WriteDispatch, ConstWriteLeavesTheMoleculeAlone) {
  ScopedWriter writer(KxFormat::SDF);
  std::unique_ptr<KxMCMolBase> mol = Propane();
  KxConfBase* second = mol->NewConf();
  second->SetTitle("second");
  KxAddSDData(*second, "energy", "2");
  // Set on the conformer only, so finding it on the molecule afterwards would mean that the write
  // had changed its source.
  KxSetMDLParity(*second, true);
  std::string text;
  ASSERT_TRUE(KxWriteMoleculeToString(text, KxFormat::SDF, 0x4117, false, *mol));
  EXPECT_EQ(text, "propane\nM  END\n$$$$\nsecond\nM  END\n> <energy>\n2\n\n$$$$\n");
  EXPECT_FALSE(KxHasMDLParity(*mol));
  EXPECT_FALSE(KxHasSDData(*mol));
}

// The type given to the factory is read back from the active conformer, so once the conformers are
// deleted there is nothing to ask and the answer is 0.
TEST(MCMolStorageType, FromTheActiveConformer) {
  for (unsigned type : {1u, 2u, 3u, 4u}) {
    std::unique_ptr<KxMCMolBase> mol(KxCreateMCMol(type));
    EXPECT_EQ(mol->GetConfStorageType(), int(type));
    mol->DeleteConfs();
    EXPECT_EQ(mol->GetConfStorageType(), 0);
  }
}

}  // namespace write_dispatch_test
}  // namespace KxChem
