/*
 * Checks the record against bytes and texts written out by hand, then against molecules that go
 * through a write and a read. CTPayload strips the tag and length from what the writer gives, and
 * Payload puts the same layout together from parts, so either side can be tested without the
 * other. ReadCT adds one byte after the payload to show that the reader stops at its end. The
 * remaining helpers build molecules (from SMILES, by hand or as long chains) or reduce them to
 * texts and number lists that can be compared.
 */
#include "kxb/mol_ct_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mini_mol.h"
#include "chem/model/mol_factory.h"
#include "chem/model/model_tags.h"
#include "chem/model/model_test_util.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "kxb/binary_io_handler.h"
#include "kxb/kxb_test_util.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace mol_ct_records_test {

using KxChem::Atoms;
using KxChem::Bonds;
using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxDefaultMol;
using KxChem::KxMolBase;
using kxb_test::Len;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The reader and the writer leave this parameter unused, so one empty handler does for every call.
const KxBinaryIOHandler& NoHandler() {
  static const KxBinaryIOHandler handler;
  return handler;
}

// The payload of the one record the writer gives, "" when it writes none.
std::string CTPayload(const KxMolBase& mol) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxMolCTWriteFxn().Write(out, mol, NoHandler()));
  const std::string record = out.str();
  if (record.empty()) return record;
  KxPlatform::kxisstream in;
  in.open(record);
  char name[kKXBTagNameSize];
  EXPECT_TRUE(KXBReadTag(in, name));
  EXPECT_STREQ(name, "KxMolCT");
  const uint64_t length = KXBReadDataLength(in, UINT64_MAX);
  std::string payload;
  in.read(payload, static_cast<size_t>(length));
  EXPECT_EQ(payload.size(), length);
  EXPECT_LT(in.peek(), 0);
  return payload;
}

KXBReturn ReadCT(const std::string& payload, KxMolBase& mol) {
  KxPlatform::kxisstream in;
  const std::string bytes = payload + "!";  // a stream needs a byte; the reader must leave it
  in.open(bytes);
  // The length passed leaves out the extra byte. The check on it holds for failing payloads as
  // well, since the reader takes the whole payload before it judges the contents.
  const KXBReturn status = KxMolCTReadFxn().Read(in, mol, payload.size(), NoHandler());
  EXPECT_EQ(in.peek(), '!') << "the payload is consumed exactly";
  return status;
}

// A payload of the given atom text and bond bytes.
std::string Payload(const std::string& text, uint32_t bonds, const std::string& entries) {
  // The text length follows from the text, while the bond count is free, so a case can announce
  // more bonds than it gives. "CC" with one single bond is 82 43 43 81 00 01 01.
  return Len(text.size()) + text + Len(bonds) + entries;
}

KxDefaultMol FromSmiles(const std::string& smiles) {
  KxDefaultMol mol;
  EXPECT_TRUE(KxChem::KxParseSmiles(mol, smiles, false, false)) << smiles;
  return mol;
}

std::string AtomText(const KxMolBase& mol) {
  const std::string payload = CTPayload(mol);
  KxPlatform::kxisstream in;
  in.open(payload);
  const uint64_t n = KXBReadDataLength(in, UINT64_MAX);
  std::string text;
  in.read(text, static_cast<size_t>(n));
  return text;
}

std::vector<unsigned> ImplicitH(const KxMolBase& mol) {
  std::vector<unsigned> h;
  for (const KxAtomBase* a : Atoms(mol)) h.push_back(a->GetImplicitHCount());
  return h;
}

TEST(MolCTRecords, EthanolPayload) {
  KxDefaultMol mol = FromSmiles("CCO");
  ASSERT_EQ(ImplicitH(mol), (std::vector<unsigned>{3, 2, 1}));
  // The literal is split after 83 because the hex escape would take the C's as further digits, and
  // its length is given because of the zero byte inside. The bytes are text length 3, the text,
  // bond count 2, then 0-1 and 1-2 as single bonds.
  const std::string expected("\x83" "CCO" "\x82\x00\x01\x01\x01\x02\x01", 11);
  EXPECT_EQ(CTPayload(mol), expected);

  KxDefaultMol back;
  ASSERT_EQ(ReadCT(expected, back), KXBSuccess);
  ASSERT_EQ(back.NumAtoms(), 3u);
  ASSERT_EQ(back.NumBonds(), 2u);
  // The text holds no hydrogens; they come from the order sums 1, 2 and 1 against valences 4, 4
  // and 2.
  EXPECT_EQ(ImplicitH(back), (std::vector<unsigned>{3, 2, 1}));
  EXPECT_EQ(Atoms(back)[2]->GetAtomicNum(), 8u);
  for (const KxBondBase* b : Bonds(back)) EXPECT_EQ(b->GetOrder(), 1u);
}

TEST(MolCTRecords, AtomTextOfMolecules) {
  struct Case {
    const char* smiles;
    const char* text;
  };
  // Branches, ring closures and bond signs are gone from the text, since the bond table holds
  // those. Brackets stay for what the plain letter cannot carry: the charge of [NH4+], the isotope
  // of [13CH3], the hydrogen of [nH]. Charges of more than one are written as a number, so [S--]
  // becomes [S-2].
  const Case cases[] = {
      {"c1ccncc1", "cccncc"},                // pyridine: n
      {"c1cc[nH]c1", "ccc[nH]c"},            // pyrrole: [nH]
      {"[NH4+]", "[NH4+]"},
      {"[2H]", "[2H]"},
      {"[*:3]", "[R3]"},
      {"*", "*"},
      {"[13CH3][O-]", "[13CH3][O-]"},
      {"C[N+](C)(C)C", "C[N+]CCC"},
      {"[Fe+3]", "[Fe+3]"},
      {"[Cl-].[Ca++].[S--]", "[Cl-][Ca+2][S-2]"},
      {"[CH3:7]C", "[CH3:7]C"},
      {"[H][H]", "HH"},
      {"[H]", "H"},
      {"[HH]", "[HH]"},  // "H" reads back without the implicit hydrogen
      {"[Ds]", "[Ds]"},
      {"FC(F)(F)S(=O)(=O)O", "FCFFSOOO"},
      {"CP(C)(C)=O", "CPCCO"},
      {"[SH4]", "[SH4]"},
  };
  for (const Case& c : cases) EXPECT_EQ(AtomText(FromSmiles(c.smiles)), c.text) << c.smiles;
}

// An atom made by hand: element, aromatic flag, implicit hydrogens.
struct HandAtom {
  unsigned atomicNum;
  bool aromatic;
  unsigned hydrogens;
};

// No bonds are made, so every order sum is 0 and the hydrogens can decide between letter and
// bracket: aromatic chlorine with 1 is Cl, with 0 it is [cl].
KxDefaultMol HandMol(const std::vector<HandAtom>& atoms) {
  KxDefaultMol mol;
  for (const HandAtom& h : atoms) {
    KxAtomBase* a = mol.NewAtom(h.atomicNum);
    a->SetAromatic(h.aromatic);
    a->SetImplicitHCount(h.hydrogens);
  }
  return mol;
}

TEST(MolCTRecords, AromaticLettersReadBackAsTheirElement) {
  // Only B, C, N, O, P and S are lower-cased outside brackets; boron reads back without the
  // flag. The others keep their symbol ("cl" would read as an aromatic carbon and a skipped l).
  struct Case {
    HandAtom atom;
    const char* text;
    // This and the flag below are what is read back, which can differ from what was written:
    // element 120 comes back as 0, and aromatic boron without its flag.
    unsigned atomicNum;
    bool aromatic;
  };
  const Case cases[] = {
      {{5, true, 3}, "b", 5, false},
      {{6, true, 4}, "c", 6, true},
      {{17, true, 1}, "Cl", 17, false},
      {{9, true, 1}, "F", 9, false},
      {{35, true, 1}, "Br", 35, false},
      {{53, true, 1}, "I", 53, false},
      {{1, true, 0}, "H", 1, false},
      {{17, true, 0}, "[cl]", 17, false},  // in brackets any symbol reads back
      {{34, true, 0}, "[se]", 34, true},
      {{110, false, 0}, "[Ds]", 110, false},
      {{118, false, 0}, "[Og]", 118, false},
      {{120, false, 0}, "*", 0, false},  // no symbol
      {{0, true, 0}, "*", 0, false},
  };
  for (const Case& c : cases) {
    const KxDefaultMol mol = HandMol({c.atom});
    EXPECT_EQ(AtomText(mol), c.text) << c.atom.atomicNum;
    KxDefaultMol back;
    ASSERT_EQ(ReadCT(CTPayload(mol), back), KXBSuccess) << c.text;
    ASSERT_EQ(back.NumAtoms(), 1u) << c.text;
    const KxAtomBase* a = Atoms(back)[0];
    EXPECT_EQ(a->GetAtomicNum(), c.atomicNum) << c.text;
    EXPECT_EQ(a->IsAromatic(), c.aromatic) << c.text;
    // The hydrogens have to survive even where the element or the flag does not.
    EXPECT_EQ(a->GetImplicitHCount(), c.atom.hydrogens) << c.text;
  }
}

// The atoms a text reads as, each "<z>/<isotope>/<charge>/<H>/<map>" with "a" for aromatic.
std::vector<std::string> ReadText(const std::string& text, KXBReturn expected = KXBSuccess) {
  // The bond count is 0, so an atom outside brackets gets the hydrogens for an order sum of 0: C
  // gives 6/0/0/4/0.
  KxDefaultMol mol;
  EXPECT_EQ(ReadCT(Payload(text, 0, ""), mol), expected) << text;
  std::vector<std::string> out;
  for (const KxAtomBase* a : Atoms(mol))
    out.push_back(std::to_string(a->GetAtomicNum()) + "/" + std::to_string(a->GetIsotope()) + "/" +
                  std::to_string(a->GetFormalCharge()) + "/" + std::to_string(a->GetImplicitHCount()) + "/" +
                  std::to_string(a->GetMapIdx()) + (a->IsAromatic() ? "a" : ""));
  return out;
}

TEST(MolCTRecords, AtomTextReader) {
  struct Case {
    const char* text;
    std::vector<std::string> atoms;
  };
  // The second letter of Br and Cl may have either case, and D and T become hydrogen with isotope
  // 2 and 3. In brackets the hydrogens are just those written, so [#6] has none where a plain C
  // has 4.
  const Case cases[] = {
      {"BrBRbrbR", {"35/0/0/1/0", "35/0/0/1/0", "35/0/0/1/0", "35/0/0/1/0"}},
      {"ClCL", {"17/0/0/1/0", "17/0/0/1/0"}},
      {"cl", {"6/0/0/4/0a"}},  // aromatic carbon (no bonds: filled to 4), "l" skipped
      {"b", {"5/0/0/3/0"}},
      {"DT", {"1/2/0/0/0", "1/3/0/0/0"}},
      {"nops", {"7/0/0/0/0a", "8/0/0/2/0a", "15/0/0/0/0a", "16/0/0/2/0a"}},
      {"xC\x80Z]N", {"6/0/0/4/0", "7/0/0/3/0"}},  // other bytes outside brackets are skipped
      {"C N", {"6/0/0/4/0"}},                     // a blank ends the text
      {"C\tN", {"6/0/0/4/0"}},
      {"[13CH4]", {"6/13/0/4/0"}},
      {"[#6][#0]", {"6/0/0/0/0", "0/0/0/0/0"}},
      {"[R12]", {"0/0/0/0/12"}},
      {"[N+++][O--][C+2][Fe-3]", {"7/0/3/0/0", "8/0/-2/0/0", "6/0/2/0/0", "26/0/-3/0/0"}},
      {"[CH3:7]", {"6/0/0/3/7"}},
      {"[C@@H]", {"6/0/0/1/0"}},
      {"[nH][se][as][te][sc]", {"7/0/0/1/0a", "34/0/0/0/0a", "33/0/0/0/0a", "52/0/0/0/0a", "21/0/0/0/0"}},
      {"[D][13D][Dy][Db][Ds]", {"1/2/0/0/0", "1/2/0/0/0", "66/0/0/0/0", "105/0/0/0/0", "110/0/0/0/0"}},
      {"[Rf][Og][Uue]", {"104/0/0/0/0", "118/0/0/0/0"}},  // "Uue" has no symbol: the text ends
      {"[H][HH][K][k]", {"1/0/0/0/0", "1/0/0/1/0", "19/0/0/0/0", "19/0/0/0/0"}},
      // An entry that does not parse ends the text; the atoms before it stay.
      {"C[A]C", {"6/0/0/4/0"}},
      {"C[T]C", {"6/0/0/4/0"}},
      {"C[R]C", {"6/0/0/4/0"}},
      {"C[R0]C", {"6/0/0/4/0"}},
      {"C[C:1H]C", {"6/0/0/4/0"}},
      {"C[C:]C", {"6/0/0/4/0"}},
      {"C[CHH]C", {"6/0/0/4/0"}},
      {"C[C+-]C", {"6/0/0/4/0"}},
      {"C[C++2]C", {"6/0/0/4/0"}},
      {"C[C@@@]C", {"6/0/0/4/0"}},
      {"C[Cx]C", {"6/0/0/4/0"}},
      {"C[C", {"6/0/0/4/0"}},
      {"C[99999999999C]C", {"6/0/0/4/0"}},  // digit runs that overflow
      {"C[CH99999999999]C", {"6/0/0/4/0"}},
      {"C[C+99999999999]C", {"6/0/0/4/0"}},
      {"C[#99999999999]C", {"6/0/0/4/0"}},
      {"C[C:99999999999]C", {"6/0/0/4/0"}},
  };
  // Success is expected even for an entry that does not parse: with no bonds to name them, the
  // missing atoms go unnoticed.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadText(c.text), c.atoms) << c.text;
  }
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(MolCTRecords, Statuses) {
  struct Case {
    const char* what;
    std::string payload;
    KXBReturn status;
    unsigned atoms;
    unsigned bonds;
  };
  // The last two numbers are what is left in the molecule after the status. In the self bond case
  // 0-1 is made, 2-2 stops the reading and the third entry is not reached; with 40000 announced,
  // the second entry finds no bytes.
  const Case cases[] = {
      {"empty payload", "", KXBSuccess, 0, 0},
      {"text length 0", Payload("", 0, ""), KXBIncorrectSize, 0, 0},
      {"text cut short", Len(5) + "CC", KXBIncorrectSize, 0, 0},
      {"no bond count", Len(2) + "CC", KXBIncorrectSize, 2, 0},
      {"no bonds", Payload("CC", 0, ""), KXBSuccess, 2, 0},
      {"self bond after a good one", Payload("CCC", 3, Bytes({0, 1, 1, 2, 2, 1, 1, 2, 1})), KXBCheckFailed, 3, 1},
      {"position past the atoms", Payload("CCC", 2, Bytes({0, 1, 1, 1, 3, 1})), KXBIncorrectSize, 3, 1},
      {"bond cut short", Payload("CCC", 2, Bytes({0, 1, 1, 1, 2})), KXBIncorrectSize, 3, 1},
      {"more bonds announced than given", Payload("CC", 40000, Bytes({0, 1, 1})), KXBIncorrectSize, 2, 1},
      {"bad entry: bonds to the missing atoms fail", Payload("CC[Xx]C", 2, Bytes({0, 1, 1, 1, 2, 1})), KXBIncorrectSize, 2, 1},
      {"bytes after the table are left", Payload("CC", 1, Bytes({0, 1, 1, 7, 7})), KXBSuccess, 2, 1},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    // Keeps whatever the reads print to stderr out of the test output; each capture must be ended
    // before the next begins.
    CaptureStderr();
    EXPECT_EQ(ReadCT(c.payload, mol), c.status) << c.what;
    GetCapturedStderr();
    EXPECT_EQ(mol.NumAtoms(), c.atoms) << c.what;
    EXPECT_EQ(mol.NumBonds(), c.bonds) << c.what;
  }
}

TEST(MolCTRecords, AtomsAreFinishedWhateverTheBondsGave) {
  KxDefaultMol mol;
  // The first carbon has an order sum of 1 and gets 3 hydrogens, the second has 1 + 2 = 3 and gets
  // 1.
  EXPECT_EQ(ReadCT(Payload("CCO", 3, Bytes({0, 1, 1, 1, 2, 2, 2, 2, 1})), mol), KXBCheckFailed);
  // The self bond's order counted on O before it failed: 2 + 2 reach O's valence.
  EXPECT_EQ(ImplicitH(mol), (std::vector<unsigned>{3, 1, 0}));
}

TEST(MolCTRecords, OnAMoleculeThatHasHadAtoms) {
  KxDefaultMol mol;
  // After the deletion the molecule holds no atoms, yet its index limit is still not 0, and that
  // is what the reader tests.
  mol.DeleteAtom(mol.NewAtom(6));
  const std::string payload = Payload("CC", 0, "");
  EXPECT_EQ(ReadCT(payload, mol), KXBIncorrectHandlerType);
  EXPECT_EQ(mol.NumAtoms(), 0u);
}

TEST(MolCTRecords, BondFlags) {
  struct Case {
    int flags;
    unsigned order;
    bool aromatic;
    bool ring;
  };
  const Case cases[] = {
      {0x01, 1, false, false}, {0x02, 2, false, false}, {0x04, 3, false, false}, {0x08, 4, false, false},
      {0x00, 0, false, false}, {0x03, 0, false, false}, {0x0F, 0, false, false}, {0x41, 1, true, false},
      {0x82, 2, false, true},  {0xC1, 1, true, true},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    ASSERT_EQ(ReadCT(Payload("**", 1, Bytes({0, 1, c.flags})), mol), KXBSuccess);
    const KxBondBase* b = Bonds(mol)[0];
    EXPECT_EQ(b->GetOrder(), c.order) << c.flags;
    EXPECT_EQ(b->IsAromatic(), c.aromatic) << c.flags;
    EXPECT_EQ(b->IsInRing(), c.ring) << c.flags;
    EXPECT_EQ(b->GetBgn()->IsInRing(), c.ring) << c.flags;
    EXPECT_EQ(b->GetEnd()->IsInRing(), c.ring) << c.flags;
    // The high bits come back as they were, while the order bit is rebuilt from the order: 03 is
    // written as 00, 82 as 82.
    const int written = (c.flags & 0xF0) | (c.order ? 1 << (c.order - 1) : 0);
    // With one-byte positions no mark follows the table, so the last byte is the flags.
    EXPECT_EQ(static_cast<unsigned char>(CTPayload(mol).back()), written) << c.flags;
  }
}

// A chain of n bare carbons, written "[C]" each.
KxDefaultMol Chain(unsigned n) {
  KxDefaultMol mol;
  KxAtomBase* prev = nullptr;
  for (unsigned i = 0; i < n; ++i) {
    KxAtomBase* a = mol.NewAtom(6);
    // Orders alternate from 1: i = 1 gives 1, i = 2 gives 2, i = 3 gives 1. The first atom has no
    // predecessor, so i - 1 is not worked out for i = 0, where it would wrap.
    if (prev) mol.NewBond(prev, a, 1 + (i - 1) % 2);
    prev = a;
  }
  return mol;
}

template <class T>
std::string Host(T value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Gives the bytes a machine of the other order would write: a swapped 16-bit 1 has the bytes of
// 256.
template <class T>
std::string Swapped(T value) {
  std::string s = Host(value);
  return std::string(s.rbegin(), s.rend());
}

// The chain's bond entries in width T, swapped or not.
template <class T>
std::string ChainEntries(unsigned n, bool swap) {
  std::string entries;
  // Bond i joins atoms i and i + 1, and its flags alternate between 01 and 02 to match the orders
  // of Chain.
  for (unsigned i = 0; i + 1 < n; ++i) {
    entries += swap ? Swapped<T>(T(i)) + Swapped<T>(T(i + 1)) : Host<T>(T(i)) + Host<T>(T(i + 1));
    entries += static_cast<char>(1 << (i % 2));
  }
  return entries;
}

std::string Repeat(const std::string& s, unsigned n) {
  std::string out;
  for (unsigned i = 0; i < n; ++i) out += s;
  return out;
}

void ExpectChain(const KxMolBase& mol, unsigned n, const std::string& what) {
  // ASSERT leaves only this helper, so a caller goes on to its next case after a mismatch.
  ASSERT_EQ(mol.NumAtoms(), n) << what;
  ASSERT_EQ(mol.NumBonds(), n - 1) << what;
  const std::vector<KxBondBase*> bonds = Bonds(mol);
  for (unsigned i = 0; i + 1 < n; ++i) {
    ASSERT_EQ(bonds[i]->GetBgnIdx(), i) << what;
    ASSERT_EQ(bonds[i]->GetEndIdx(), i + 1) << what;
    ASSERT_EQ(bonds[i]->GetOrder(), 1 + i % 2) << what;
  }
}

TEST(MolCTRecords, IndexWidthsAndMarks) {
  const std::string mark = Bytes({1});
  struct Case {
    unsigned atoms;
    std::string bonds;  // everything after the bond count
  };
  // The sizes sit on both sides of each change of width. The mark follows the 16-bit tables and
  // comes before the 32-bit one.
  const Case cases[] = {
      {255, ChainEntries<uint8_t>(255, false)},
      {256, ChainEntries<uint16_t>(256, false) + mark},
      {65535, ChainEntries<uint16_t>(65535, false) + mark},
      {65536, mark + ChainEntries<uint32_t>(65536, false)},
  };
  for (const Case& c : cases) {
    const KxDefaultMol mol = Chain(c.atoms);
    const std::string payload = CTPayload(mol);
    const std::string expected = Payload(Repeat("[C]", c.atoms), c.atoms - 1, c.bonds);
    // The sizes are compared first and the contents as a bool, so that a mismatch does not print
    // payloads of hundreds of kilobytes.
    ASSERT_EQ(payload.size(), expected.size()) << c.atoms;
    EXPECT_TRUE(payload == expected) << c.atoms;
    KxDefaultMol back;
    ASSERT_EQ(ReadCT(payload, back), KXBSuccess) << c.atoms;
    ExpectChain(back, c.atoms, std::to_string(c.atoms));
  }
}

TEST(MolCTRecords, ByteOrderMarks) {
  const std::string text2 = Repeat("C", 300);
  const std::string text4 = Repeat("C", 65536);
  struct Case {
    const char* what;
    std::string payload;
    KXBReturn status;
    unsigned atoms;  // read back as a chain
  };
  // A mark of 2 makes the reader swap every index. Marks with the high bit set are refused before
  // any bond is made, so those cases have 0 in the last column and expect no bonds.
  const Case cases[] = {
      {"16-bit mark 2: swapped", Payload(text2, 299, ChainEntries<uint16_t>(300, true) + Bytes({2})), KXBSuccess, 300},
      {"16-bit mark 0x80", Payload(text2, 299, ChainEntries<uint16_t>(300, false) + Bytes({0x80})), KXBIncorrectSize, 0},
      {"16-bit mark 0xFF", Payload(text2, 299, ChainEntries<uint16_t>(300, false) + Bytes({0xFF})), KXBIncorrectSize, 0},
      {"16-bit mark missing: host order", Payload(text2, 299, ChainEntries<uint16_t>(300, false)), KXBSuccess, 300},
      {"32-bit mark 2: swapped", Payload(text4, 65535, Bytes({2}) + ChainEntries<uint32_t>(65536, true)), KXBSuccess, 65536},
      {"32-bit mark 1", Payload(text4, 65535, Bytes({1}) + ChainEntries<uint32_t>(65536, false)), KXBSuccess, 65536},
  };
  for (const Case& c : cases) {
    KxDefaultMol back;
    EXPECT_EQ(ReadCT(c.payload, back), c.status) << c.what;
    if (c.atoms) ExpectChain(back, c.atoms, c.what);
    if (!c.atoms) {
      EXPECT_EQ(back.NumBonds(), 0u) << c.what;
    }
  }
}

// The tetrahedral value of each atom for its neighbours in index order, the cis/trans value of
// each bond for the lowest-index neighbours at its ends.
std::vector<unsigned> StereoValues(const KxMolBase& mol) {
  // Uses the record's own references, neighbours by ascending index, so the lists of two molecules
  // with the same atom order can be compared directly. Atoms come first, then bonds; a bond
  // without a neighbour at both ends gives 0.
  std::vector<unsigned> values;
  for (KxAtomBase* a : Atoms(mol)) {
    std::vector<KxAtomBase*> nbrs = KxChem::NbrsOf(*a);
    std::sort(nbrs.begin(), nbrs.end(), [](auto* x, auto* y) { return x->GetIdx() < y->GetIdx(); });
    values.push_back(a->GetStereo(nbrs, KxChem::KxStereoTetra));
  }
  for (KxBondBase* b : Bonds(mol)) {
    auto lowest = [](KxAtomBase* at, KxAtomBase* other) {
      KxAtomBase* best = nullptr;
      for (KxAtomBase* n : KxChem::NbrsOf(*at))
        if (n != other && (!best || n->GetIdx() < best->GetIdx())) best = n;
      return best;
    };
    KxAtomBase* r1 = lowest(b->GetBgn(), b->GetEnd());
    KxAtomBase* r2 = lowest(b->GetEnd(), b->GetBgn());
    values.push_back(r1 && r2 ? b->GetStereo({r1, r2}, KxChem::KxStereoCisTrans) : 0);
  }
  return values;
}

TEST(MolCTRecords, StereoSurvivesAWriteAndARead) {
  const char* const smiles[] = {
      "N[C@@H](C)C(=O)O", "N[C@H](C)C(=O)O", "C[C@](F)(Cl)Br", "F/C=C/F", "F/C=C\\F", "C/C(F)=C(/Cl)Br",
      "O[C@@H]1CC[C@H](C)CC1", "C/C=C/C=C\\C",
  };
  for (const char* s : smiles) {
    const KxDefaultMol mol = FromSmiles(s);
    const std::vector<unsigned> values = StereoValues(mol);
    // Guards the test itself: if every value were 0, the comparisons below would pass without any
    // stereo.
    ASSERT_NE(std::count(values.begin(), values.end(), 0u), static_cast<long>(values.size())) << s;
    KxDefaultMol back;
    ASSERT_EQ(ReadCT(CTPayload(mol), back), KXBSuccess) << s;
    EXPECT_EQ(StereoValues(back), values) << s;
    // Molecules of other classes: the same storage, and atoms of another class, whose
    // neighbours are walked through their iterators.
    const std::unique_ptr<KxMolBase> multi(KxChem::KxCreateMCMol(1));
    ASSERT_EQ(ReadCT(CTPayload(mol), *multi), KXBSuccess) << s;
    EXPECT_EQ(StereoValues(*multi), values) << s;
    KxChem::KxMiniMol mini;
    ASSERT_EQ(ReadCT(CTPayload(mol), mini), KXBSuccess) << s;
    EXPECT_EQ(StereoValues(mini), values) << s;
  }
}

// A default molecule's atoms and bonds (and a multi-conformer molecule's, kept in the same
// storage) are read from its member lists and their parts; any other molecule, and a default one
// holding deleted atoms or bonds, through the virtual getters. All give the same record.
TEST(MolCTRecords, EveryMoleculeClassAndStateWritesTheSameRecord) {
  const char* const smiles[] = {
      "N[C@@H](C)C(=O)O", "C[C@](F)(Cl)Br", "F/C=C/F", "C/C(F)=C(/Cl)Br", "O[C@@H]1CC[C@H](C)CC1",
      "c1ccccc1O", "[13CH3][NH3+]", "[2H]C([2H])Cl", "[CH2:3]=[O:1]", "c1cc[nH]c1", "[Fe+2].[O-]C#N",
      "B1OC=CO1", "[se]1cccc1", "*C(=O)[O-]",
  };
  for (const char* s : smiles) {
    // The default molecule's record is the yardstick; the other classes are built from the same
    // molecule, so a difference comes from how the members are read.
    const KxDefaultMol mol = FromSmiles(s);
    const std::string expected = CTPayload(mol);
    const std::unique_ptr<KxMolBase> multi(KxChem::KxCreateMCMol(mol, 1));
    EXPECT_EQ(CTPayload(*multi), expected) << s;
    const KxChem::KxMiniMol mini(mol);
    EXPECT_EQ(CTPayload(mini), expected) << s;

    // An extra atom and bond, deleted and not swept: the walk passes over them.
    KxDefaultMol withDeleted;
    withDeleted.Copy(mol);
    KxAtomBase* extra = withDeleted.NewAtom(6);
    // Tying the extra atom to the first one leaves that atom with a bond that no longer counts.
    // The record must stay the same, so neither its hydrogens, its neighbours nor the bond count
    // may include it.
    withDeleted.NewBond(Atoms(withDeleted)[0], extra, 1);
    ASSERT_TRUE(withDeleted.DeleteAtom(extra)) << s;
    EXPECT_EQ(CTPayload(withDeleted), expected) << s;
  }
}

TEST(MolCTRecords, ChiralityOnFewerThanThreeNeighboursIsDropped) {
  // Written by hand: the writer puts no mark on such an atom.
  KxDefaultMol mol;
  // The middle atom is bonded to atoms 0 and 2 only, so its @ has no third neighbour to be set
  // against.
  ASSERT_EQ(ReadCT(Payload("C[C@H2]O", 2, Bytes({0, 1, 1, 1, 2, 1})), mol), KXBSuccess);
  EXPECT_FALSE(Atoms(mol)[1]->HasStereoSpecified(KxChem::KxStereoAny));
  KxDefaultMol three;
  ASSERT_EQ(ReadCT(Payload("C[C@H](F)O", 3, Bytes({0, 1, 1, 1, 2, 1, 1, 3, 1})), three), KXBSuccess);
  // Here atom 1 has neighbours 0, 2 and 3, the least that are accepted, and @ gives the value for
  // that order.
  EXPECT_EQ(StereoValues(three)[1], KxChem::KxStereoLeft);
}

}  // namespace mol_ct_records_test
}  // namespace KxSystem
