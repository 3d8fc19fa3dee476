// The FASTA reader and writer: titles, residues from letters, termini, custom SMILES residues and
// their attachments, refused bytes with their messages, chains and line lengths on writing.
#include "chem/formats/fasta/fasta_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_handles.h"
#include "chem/model/model_test_util.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"

namespace KxChem {
namespace {

using Strings = std::vector<std::string>;

struct Read {
  bool ok;
  std::string messages;
};

Read ReadFASTA(const std::string& text, KxMolBase& mol, unsigned bits = 0) {
  kxmolistream in;
  EXPECT_TRUE(in.openstring(text) || text.empty());
  testing::internal::CaptureStderr();
  // Bit 0x1 allows custom fields and bit 0x2 allows them as SMILES. Warnings go to stderr, so the
  // capture encloses just this call.
  const bool ok = KxReadFASTAFile(in, mol, bits & 0x1, bits & 0x2);
  return {ok, testing::internal::GetCapturedStderr()};
}

// "NAME number" of each residue in the order its first atom comes.
Strings Residues(const KxMolBase& mol) {
  Strings out;
  const KxResidue* last = nullptr;
  for (KxAtomBase* atom : Atoms(mol)) {
    const KxResidue& r = KxAtomGetResidue(*atom);
    // Compares with the previous atom's residue only, so a residue whose atoms do not lie together
    // would be listed again when it resumes.
    if (last && KxSameResidue(*last, r)) continue;
    out.push_back(r.GetName() + " " + std::to_string(r.GetResidueNumber()));
    last = &r;
  }
  return out;
}

// Names are compared with their padding, so a caller passes the full four characters, such as " N
// "; null when the residue has no such atom.
KxAtomBase* Named(const KxMolBase& mol, const char* name, int residue) {
  for (KxAtomBase* atom : Atoms(mol))
    if (std::string(atom->GetName()) == name && KxAtomGetResidue(*atom).GetResidueNumber() == residue) return atom;
  return nullptr;
}

TEST(FASTAReader, ADipeptideWithItsTermini) {
  KxGraphMol mol;
  ASSERT_TRUE(ReadFASTA(">Id my peptide \nAG\n", *mol).ok);
  EXPECT_STREQ(mol->GetTitle(), "my peptide");
  EXPECT_EQ(Residues(*mol), (Strings{"ALA 1", "GLY 2"}));
  KxAtomBase* n = Named(*mol, " N  ", 1);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->GetFormalCharge(), 1);
  // The first nitrogen is a free end, NH3+; that of residue 2 is taken up by the peptide bond
  // looked up next.
  EXPECT_EQ(n->GetImplicitHCount(), 3u);
  ASSERT_NE(Named(*mol, " C  ", 1)->GetBond(Named(*mol, " N  ", 2)), nullptr);
  KxAtomBase* oxt = Named(*mol, " OXT", 2);
  ASSERT_NE(oxt, nullptr);
  EXPECT_EQ(oxt->GetFormalCharge(), -1);
  EXPECT_NE(oxt->GetBond(Named(*mol, " C  ", 2)), nullptr);
  // Five heavy atoms of alanine (N, CA, C, O, CB), four of glycine and the closing OXT; hydrogens
  // are implicit.
  ASSERT_EQ(mol->NumAtoms(), 10u);
  // Serial numbers run through the record; the carboxylate takes the next one.
  int serial = 0;
  for (KxAtomBase* atom : Atoms(*mol)) EXPECT_EQ(KxAtomGetResidue(*atom).GetSerialNumber(), ++serial);
  const KxResidue& r = KxAtomGetResidue(*oxt);
  EXPECT_EQ(r.GetFragmentNumber(), 1);
  EXPECT_EQ(r.GetBFactor(), 0.0f);
  EXPECT_EQ(r.GetOccupancy(), 1.0f);
  EXPECT_EQ(r.GetChainID(), " ");
  EXPECT_FALSE(r.IsHetAtom());
}

TEST(FASTAReader, TitlesLettersAndRecords) {
  struct Case {
    const char* text;
    bool ok;
    const char* title;
    Strings residues;
  };
  const std::string longTitle(150, 't');
  const std::string longText = ">" + longTitle + "\nW";
  // "Id" is removed even when a word runs on from it, so "Idaho" leaves "aho". A header without a
  // sequence is a valid record with no residues, whereas a first line without ">" fails before a
  // title is set. X, B and Z become UNK, ASX and GLX.
  const Case cases[] = {
      {">x\nag", true, "x", {"ALA 1", "GLY 2"}},
      {">Idaho\nA", true, "aho", {"ALA 1"}},
      {">Id\n\r\nxbz\r\nR\n", true, "", {"UNK 1", "ASX 2", "GLX 3", "ARG 4"}},
      {longText.c_str(), true, longTitle.c_str(), {"TRP 1"}},
      {">empty\n", true, "empty", {}},
      {"no header\nAG\n", false, "", {}},
      {"", false, "", {}},
  };
  for (const Case& c : cases) {
    KxGraphMol mol;
    EXPECT_EQ(ReadFASTA(c.text, *mol).ok, c.ok) << c.text;
    EXPECT_STREQ(mol->GetTitle(), c.title) << c.text;
    EXPECT_EQ(Residues(*mol), c.residues) << c.text;
  }
}

TEST(FASTAReader, RefusedBytesFailWithTheirMessage) {
  const char* const kUnclosed =
      "Warning: Unable to read FASTA record \"t\" from a string: a custom residue field '[' is not closed on its "
      "line.\n";
  struct Case {
    std::string sequence;
    unsigned bits;
    const char* message;
    size_t residues;  // built before the failure
  };
  // Reading stops at the first bad byte and keeps what is already built, so "A G" leaves one
  // residue. A bracket fails differently by flag: with 0 it is an unknown byte, with 1 the field
  // is a custom residue that cannot be found, with 2 the field is parsed as SMILES. An attachment
  // number must name a residue already built: "A[C[*:3]]" asks for residue 3 when there is one.
  const Case cases[] = {
      {"A G", 0, "Warning: Unknown character encountered in FASTA reader: ' '\n", 1},
      {"AJ", 0, "Warning: Unknown character encountered in FASTA reader: 'J'\n", 1},
      {"o", 0, "Warning: Unknown character encountered in FASTA reader: 'o'\n", 0},
      {"U", 0, "Warning: Unknown character encountered in FASTA reader: 'U'\n", 0},
      {"A1", 0, "Warning: Unknown character encountered in FASTA reader: '1'\n", 1},
      {"A*", 0, "Warning: Unknown character encountered in FASTA reader: '*'\n", 1},
      {"A[CC]", 0, "Warning: Unknown character encountered in FASTA reader: '['\n", 1},
      {"A\xc8", 0, "Warning: Unable to read FASTA character because of (int)200 is greater than the maximum (char)127 \n",
       1},
      {"A[C[*:1]]", 1, "Warning: Unable to find custom residue: C[*:1]\n", 1},
      {"A[C((]", 2, "Warning: Unable to interpret FASTA field as SMILES: C((\n", 1},
      {"[C[*:2]]", 2, "Warning: Unable to find attachment on residue 2 with SMARTS: [$(C(=O)CN)]\n", 0},
      {"A[C[*:3]]", 2, "Warning: Unable to find attachment on residue 3 with SMARTS: [$(C(=O)CN)]\n", 1},
      {"A[[*:1]C[*:1]]", 2, "", 1},
      {"A[C([*:1])[*:1]]", 2, "", 1},
      {"A[[*:1]]", 2,
       "Warning: More than one atom attached to RGroup atom in SMILES, unable to determine how to attach it\n", 1},
      // A field that its line does not close is refused before it is read as SMILES.
      {"A[" + std::string(100000, 'C'), 2, kUnclosed, 1},
      {"A[C[*:1]\n]", 2, kUnclosed, 1},
      {"A[C", 1, kUnclosed, 1},
  };
  for (const Case& c : cases) {
    KxGraphMol mol;
    const Read r = ReadFASTA(">t\n" + c.sequence + "\n", *mol, c.bits);
    if (c.message[0]) {
      EXPECT_FALSE(r.ok) << c.sequence;
      EXPECT_EQ(r.messages, c.message) << c.sequence;
      EXPECT_EQ(Residues(*mol).size(), c.residues) << c.sequence;
    } else {
      EXPECT_TRUE(r.ok) << c.sequence << r.messages;
    }
  }
}

TEST(FASTAReader, CustomResiduesAttachThroughTheirRGroups) {
  {
    KxGraphMol mol;
    const Read r = ReadFASTA(">t\nA[C[*:1]]\n", *mol, 0x2);
    ASSERT_TRUE(r.ok) << r.messages;
    EXPECT_EQ(Residues(*mol), (Strings{"ALA 1", "C[*:1] 2"}));
    KxAtomBase* n = Named(*mol, " N  ", 1);
    EXPECT_EQ(n->GetFormalCharge(), 0);
    // The custom carbon turns NH3+ into a neutral NH: the new bond and the lost charge cost one
    // hydrogen each, 3 - 2 = 1.
    EXPECT_EQ(n->GetImplicitHCount(), 1u);
    KxAtomBase* carbon = Atoms(*mol).back();
    EXPECT_EQ(KxAtomGetResidue(*carbon).GetName(), "C[*:1]");
    EXPECT_NE(carbon->GetBond(n), nullptr);
    // The alanine's carbonyl, which the custom residue does not take up, ends as a carboxylate.
    KxAtomBase* oxt = Named(*mol, " OXT", 1);
    ASSERT_NE(oxt, nullptr);
    EXPECT_NE(oxt->GetBond(Named(*mol, " C  ", 1)), nullptr);
    // The carboxylate is closed off before the custom residue's atom is numbered, so its serial
    // number comes directly before the carbon's.
    EXPECT_EQ(KxAtomGetResidue(*oxt).GetSerialNumber() + 1, KxAtomGetResidue(*carbon).GetSerialNumber());
  }
  {
    KxGraphMol mol;
    ASSERT_TRUE(ReadFASTA(">t\nA[CCO]G\n", *mol, 0x3).ok);
    // CCO has no R-group atom and so is bonded to neither neighbour, yet it takes number 2 and
    // ends the alanine's chain.
    EXPECT_EQ(Residues(*mol), (Strings{"ALA 1", "CCO 2", "GLY 3"}));
    EXPECT_NE(Named(*mol, " OXT", 1), nullptr);
    // After a custom residue a chain starts again, with NH3+.
    EXPECT_EQ(Named(*mol, " N  ", 3)->GetFormalCharge(), 1);
    EXPECT_NE(Named(*mol, " OXT", 3), nullptr);
  }
  {
    // A residue bonded to the open carbonyl takes it up: no carboxylate there.
    KxGraphMol mol;
    ASSERT_TRUE(ReadFASTA(">t\nAG[N[*:2]]\n", *mol, 0x2).ok);
    EXPECT_EQ(Named(*mol, " OXT", 2), nullptr);
    KxAtomBase* nitrogen = Atoms(*mol).back();
    EXPECT_NE(nitrogen->GetBond(Named(*mol, " C  ", 2)), nullptr);
    EXPECT_EQ(nitrogen->GetImplicitHCount(), 1u);
    EXPECT_EQ(nitrogen->GetFormalCharge(), 0);
  }
  {
    // Nested brackets stay in the text.
    KxGraphMol mol;
    ASSERT_TRUE(ReadFASTA(">t\n[[NH4+]]\n", *mol, 0x2).ok);
    // The field ends at the bracket that balances its opening one, so "[[NH4+]]" gives "[NH4+]",
    // and that text becomes the residue name.
    EXPECT_EQ(Residues(*mol), (Strings{"[NH4+] 1"}));
  }
}

TEST(FASTAReader, RecordsThroughTheDispatch) {
  kxmolistream in;
  // A line break inside the sequence does not end a record; the next ">" does, and it stays in the
  // stream to open the second one. Residue numbers start again at 1 there, and the reused molecule
  // keeps nothing of the first record.
  ASSERT_TRUE(in.openstring(">Id first\nAC\nDE\n>second\nff\n"));
  ASSERT_TRUE(in.SetFormat(KxFormat::FASTA));
  KxGraphMol mol;
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_STREQ(mol->GetTitle(), "first");
  EXPECT_EQ(Residues(*mol), (Strings{"ALA 1", "CYS 2", "ASP 3", "GLU 4"}));
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_STREQ(mol->GetTitle(), "second");
  EXPECT_EQ(Residues(*mol), (Strings{"PHE 1", "PHE 2"}));
  EXPECT_FALSE(KxReadMolecule(in, *mol));
}

std::string WriteFASTA(const KxMolBase& mol) {
  kxmolostream out;
  EXPECT_TRUE(out.openstring());
  EXPECT_TRUE(KxWriteFASTAFile(out, mol, "Id"));
  return out.GetString();
}

// The atoms are bare carbons without bonds, since the writer goes by residue records. With two
// atoms per residue, a writer that gave one letter per atom would be caught.
void AddResidue(KxMolBase& mol, const char* name, int number, const char* chain, unsigned atoms = 2) {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID(chain);
  for (unsigned i = 0; i < atoms; ++i) KxAtomSetResidue(*mol.NewAtom(6u), r);
}

TEST(FASTAWriter, ChainsLettersAndLines) {
  KxGraphMol mol;
  mol->SetTitle("T");
  AddResidue(*mol, "MET", 1, "A");
  AddResidue(*mol, "CYX", 2, "A");
  AddResidue(*mol, "HOH", 3, "A");
  AddResidue(*mol, "HIP", 4, "A");
  AddResidue(*mol, " DA", 1, "B");
  AddResidue(*mol, "  A", 2, "B");
  AddResidue(*mol, "  U", 3, "B");
  mol->NewAtom(8u);  // no residue record
  AddResidue(*mol, "ASX", 4, "B");
  // CYX and HIP count as C and H. HOH and the deoxy residue " DA" have no letter and are left out,
  // the ribonucleotides give A and U, and the oxygen without a record adds nothing between U and
  // B. The change of chain id opens a new header.
  EXPECT_EQ(WriteFASTA(*mol), ">IdA T\nMCH\n>IdB T\nAUB\n");
  KxGraphMol chain;
  chain->SetTitle("two\nlines");
  for (int i = 1; i <= 100; ++i) AddResidue(*chain, "GLY", i, " ", 1);
  // The title's line feed becomes a blank, for it would otherwise break the header in two. The 100
  // letters wrap as 72 + 28, and the blank chain id is left out after "Id".
  EXPECT_EQ(WriteFASTA(*chain), ">Id two lines\n" + std::string(72, 'G') + "\n" + std::string(28, 'G') + "\n");
  // Without residues not even a header line is written.
  EXPECT_EQ(WriteFASTA(KxGraphMol()), "");
}

// A read sequence written back through the dispatch gives its letters.
TEST(FASTAWriter, ReadSequencesWriteBack) {
  // The twenty standard amino acids, then X, B and Z; J, O and U are absent because the reader
  // refuses them. These 23 letters fit on one line. The title comes back with the blank that the
  // writer puts before it.
  const std::string sequence = "ACDEFGHIKLMNPQRSTVWYXBZ";
  KxGraphMol mol;
  ASSERT_TRUE(ReadFASTA(">Idpeptide\n" + sequence + "\n", *mol).ok);
  kxmolostream out;
  ASSERT_TRUE(out.openstring());
  ASSERT_TRUE(out.SetFormat(KxFormat::FASTA));
  ASSERT_EQ(KxWriteMoleculeByFormat(out, *mol), 0u);
  EXPECT_EQ(out.GetString(), ">Id peptide\n" + sequence + "\n");
}

}  // namespace
}  // namespace KxChem
