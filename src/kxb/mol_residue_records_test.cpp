/*
 * Holds the residue readers and writers to payloads put together byte by byte, so that a layout
 * error shared by both sides would still show. Sample makes a filled record and Entry spells it
 * out as one entry of a chosen version. The first test compares the writers' output with such
 * bytes and reads V3 then V2 back; the second feeds handmade payloads to the reader of each
 * version. The last two cover refusals: records the writers turn down, and payloads that fail part
 * of the way, with the status, the warning and the atoms filled before the failure.
 */
#include "kxb/mol_residue_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_test_util.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_attribute_records_test_util.h"

namespace KxSystem {
namespace mol_residue_records_test {

using namespace mol_records_test;
using KxChem::KxAtomGetResidue;
using KxChem::KxAtomSetResidue;
using KxChem::KxHasResidue;
using KxChem::KxResidue;
using kxb_test::Len;
using kxb_test::Rec;
using kxb_test::Tag;

using KxResidueTest::Fields;

// The residue, serial and label sequence numbers all come from one argument yet stay apart, so a
// mix-up among them shows: 7 gives 7, 1007 and 8. The chain id is a single byte because that is
// all a version 1 entry has room for.
KxResidue Sample(const std::string& name, int number) {
  KxResidue r;
  r.SetName(name);
  r.SetOccupancy(0.5f);
  r.SetBFactor(33.25f);
  r.SetResidueNumber(number);
  r.SetSerialNumber(1000 + number);
  r.SetModelNumber(2);
  r.SetFragmentNumber(3);
  r.SetSecondaryStructure(8);
  r.SetAlternateLocation('B');
  r.SetInsertCode('A');
  r.SetHetAtom(true);
  r.SetLabelSeqNumber(number + 1);
  r.SetSubchainID("AAA");
  r.SetChainID("A");
  r.SetEntityID("1");
  return r;
}

std::string Int32(std::int32_t v, bool reversed = false) { return ValueBytes(v, reversed); }
// There is no reversed form, because the readers take the length as it stands even when the marks
// call for swapped numbers. "AAA" becomes four length bytes and three letters.
std::string Id(const std::string& id) { return ValueBytes(std::uint32_t(id.size())) + id; }

// The bytes of an entry, by hand: version 1 carries a one-byte chain, versions 2 and 3 the
// label sequence number and counted ids.
std::string Entry(const KxResidue& r, int version, bool reversed = false) {
  // The zero byte is built with a count, since a "\0" literal would be taken as an empty string
  // and the name would run into the occupancy.
  std::string s = r.GetName() + std::string(1, '\0') + ValueBytes(r.GetOccupancy(), reversed) +
                  ValueBytes(r.GetBFactor(), reversed) + Int32(r.GetResidueNumber(), reversed) +
                  Int32(r.GetSerialNumber(), reversed) + Int32(r.GetModelNumber(), reversed) +
                  Int32(r.GetFragmentNumber(), reversed) + Int32(std::int32_t(r.GetSecondaryStructure()), reversed) +
                  r.GetAlternateLocation();
  if (version == 1) return s + r.GetChainID()[0] + r.GetInsertCode() + char(r.IsHetAtom());
  s += Int32(r.GetLabelSeqNumber(), reversed) + Id(r.GetChainID()) + Id(r.GetSubchainID()) + r.GetInsertCode() +
       char(r.IsHetAtom());
  // The entity id is only appended, so a version 3 entry begins with the whole version 2 entry.
  // For the "SER" sample the sizes are 36, 51 and 56 bytes for versions 1, 2 and 3.
  return version == 3 ? s + Id(r.GetEntityID()) : s;
}

TEST(MolResidueRecords, WritersGiveAnEntryPerAtomAndV3ThenV2ReadsAsV3) {
  auto mol = FromSmiles("NCC(=O)O");
  // No atom has a record yet, so not even a tag is written.
  EXPECT_EQ(Written(KxMolResidueWriteFxnV3(), *mol), "");
  const std::vector<KxAtomBase*> atoms = Atoms(*mol);
  KxAtomSetResidue(*atoms[0], Sample("GLY", 7));
  KxAtomSetResidue(*atoms[2], Sample("", -3));  // an empty name is a lone zero byte
  // The integer mark and the float mark come first and count towards the record's length. The
  // writer takes the float mark from the host, so this comparison expects a host whose mark is
  // 0x3F.
  std::string v3 = Bytes({1, 0x3F}), v2 = v3;
  // Every atom gets an entry, not just the two set above; for the others KxAtomGetResidue gives
  // the default record, as it does in the writer.
  for (KxAtomBase* a : atoms) {
    v3 += Entry(KxAtomGetResidue(*a), 3);
    v2 += Entry(KxAtomGetResidue(*a), 2);
  }
  const std::string bytes = Written(KxMolResidueWriteFxnV3(), *mol) + Written(KxMolResidueWriteFxnV2(), *mol);
  ASSERT_EQ(bytes, Tag("KxMolResidueV3") + Len(v3.size()) + v3 + Tag("KxMolResidueV2") + Len(v2.size()) + v2);

  // The V2 record differs in entity ids, but stops at its first atom, which V3 gave a residue.
  KxResidue other = Sample("GLY", 7);
  other.SetEntityID("2");
  KxAtomSetResidue(*atoms[0], other);
  const std::string entity2 = Written(KxMolResidueWriteFxnV2(), *mol);
  auto back = Skeleton(*mol);
  // The V3 record is written anew, after the change to the first atom, so it carries entity id "2"
  // as well.
  ASSERT_EQ(ReadRecords(Written(KxMolResidueWriteFxnV3(), *mol) + entity2, *back, KxMolResidueReadFxnV3(),
                        KxMolResidueReadFxnV2()),
            KXBSuccess);
  const std::vector<KxAtomBase*> got = Atoms(*back);
  for (size_t i = 0; i < atoms.size(); ++i) {
    // Atoms without a record in mol have one after reading, because the default record was written
    // out for them like any other.
    ASSERT_TRUE(KxHasResidue(*got[i])) << i;
    EXPECT_EQ(Fields(KxAtomGetResidue(*got[i])), Fields(KxAtomGetResidue(*atoms[i]))) << i;
  }
  EXPECT_EQ(KxAtomGetResidue(*got[1]).GetName(), "UNL");
  // Had the V2 record been applied over the V3 one, the id would be the default single space,
  // since V2 carries no entity id.
  EXPECT_EQ(KxAtomGetResidue(*got[0]).GetEntityID(), "2");
}

TEST(MolResidueRecords, EachVersionFillsWhatItCarries) {
  auto mol = FromSmiles("CC");
  const KxResidue sample = Sample("ALA", 12);
  KxResidue v1 = sample, v2 = sample;
  // These are the defaults of a new record, expected wherever the version has no such field: a
  // single space for the ids and -1 for the label sequence number.
  v1.SetSubchainID(" "), v1.SetEntityID(" "), v1.SetLabelSeqNumber(-1);
  v2.SetEntityID(" ");
  const struct {
    // Owned by the table and deleted at the end of each pass. The checks in the loop are EXPECT,
    // so a failed one does not return before the delete.
    const KxReadFxnBase* reader;
    std::string payload;
    KxResidue expected;
  } cases[] = {
      {new KxMolResidueReadFxn, Bytes({1, 0x3F}) + Entry(sample, 1) + Entry(sample, 1), v1},
      {new KxMolResidueReadFxnV2, Bytes({1, 0x3F}) + Entry(sample, 2) + Entry(sample, 2), v2},
      {new KxMolResidueReadFxnV3, Bytes({1, 0x3F}) + Entry(sample, 3) + Entry(sample, 3), sample},
      // Another machine's numbers; the id lengths are never reversed.
      {new KxMolResidueReadFxnV3, Bytes({0, 0}) + Entry(sample, 3, true) + Entry(sample, 3, true), sample},
      // Surplus entries are ignored.
      {new KxMolResidueReadFxnV3, Bytes({1, 0x3F}) + Entry(sample, 3) + Entry(sample, 3) + Entry(v1, 3), sample},
  };
  for (const auto& c : cases) {
    auto back = Skeleton(*mol);
    EXPECT_EQ(ReadPayload(*c.reader, c.payload, *back), KXBSuccess) << c.reader->GetTag();
    for (KxAtomBase* a : Atoms(*back)) EXPECT_EQ(Fields(KxAtomGetResidue(*a)), Fields(c.expected)) << c.reader->GetTag();
    delete c.reader;
  }
}

TEST(MolResidueRecords, IdsUpTo256BytesAndNamesOfSevenBitBytes) {
  auto mol = FromSmiles("C");
  KxResidue r = Sample("HOH", 1);
  // The limit is inclusive: 256 bytes must pass both writer and reader, and 257 below is the first
  // length refused.
  r.SetChainID(std::string(256, 'c'));
  KxAtomSetResidue(*Atoms(*mol)[0], r);
  auto back = Skeleton(*mol);
  ASSERT_EQ(ReadRecords(Written(KxMolResidueWriteFxnV3(), *mol), *back, KxMolResidueReadFxnV3()), KXBSuccess);
  EXPECT_EQ(KxAtomGetResidue(*Atoms(*back)[0]).GetChainID(), std::string(256, 'c'));

  // What the readers refuse is not written.
  const struct {
    const char* what;
    KxResidue residue;
    // The start of the warning; the loop adds the ending that both messages share.
    const char* message;
  } refused[] = {
      {"chain", [] { KxResidue x; x.SetChainID(std::string(257, 'c')); return x; }(), "Residue id longer than 256 bytes"},
      {"subchain", [] { KxResidue x; x.SetSubchainID(std::string(300, 's')); return x; }(), "Residue id longer than 256 bytes"},
      {"name", [] { KxResidue x; x.SetName("\xC3\x85LA"); return x; }(), "Residue name with a byte above 127"},
  };
  for (const auto& c : refused) {
    KxAtomSetResidue(*Atoms(*mol)[0], c.residue);
    // The casts give both list elements one pointer type, without which the list's type could not
    // be deduced.
    for (const KxWriteFxnBase* writer : {static_cast<const KxWriteFxnBase*>(new KxMolResidueWriteFxnV2),
                                         static_cast<const KxWriteFxnBase*>(new KxMolResidueWriteFxnV3)}) {
      // Starts as true so that the false expected below must come from the writer; the V2 check at
      // the end starts from false for the same reason.
      bool ok = true;
      std::string bytes;
      const std::string messages = Captured([&] { bytes = Written(*writer, *mol, &ok); });
      EXPECT_FALSE(ok) << c.what;
      EXPECT_EQ(bytes, "") << c.what;
      EXPECT_EQ(messages, std::string("Warning: ") + c.message + " cannot be written to KXB\n") << c.what;
      delete writer;
    }
  }
  KxResidue longEntity;
  longEntity.SetEntityID(std::string(257, 'e'));
  KxAtomSetResidue(*Atoms(*mol)[0], longEntity);
  bool ok = false;
  EXPECT_NE(Written(KxMolResidueWriteFxnV2(), *mol, &ok), "");  // V2 carries no entity id
  EXPECT_TRUE(ok);
}

TEST(MolResidueRecords, DamagedPayloadsFailWithoutTouchingLaterAtoms) {
  auto mol = FromSmiles("CCC");
  const KxResidue s = Sample("SER", 5);
  const std::string marks = Bytes({1, 0x3F});
  // The short entry below keeps 30 bytes of e3: 4 of name, 8 of floats and 18 of the 20 integer
  // bytes, so it breaks off inside the secondary structure.
  const std::string e2 = Entry(s, 2), e3 = Entry(s, 3);
  KxResidue longChain = s;
  longChain.SetChainID(std::string(257, 'c'));
  // Cut to the size of e2, this also serves as the V2 entry, as only the entity id is lost.
  std::string highName = Entry(s, 3);
  // 0xC8 is 200, the number in the warning text.
  highName[1] = char(0xC8);  // "S\xC8R"
  const std::string nameWarning =
      "Warning: Error reading residue name from KXB: (int)200 is greater than the maximum (char)127\n";
  KxResidue v1 = s;
  v1.SetSubchainID(" "), v1.SetEntityID(" "), v1.SetLabelSeqNumber(-1);
  const struct {
    const char* what;
    const KxReadFxnBase* reader;
    std::string payload;
    KXBReturn status;
    // The atom whose entry fails is not counted, nor are those after it, even when a good entry
    // follows as in the V3 high name case. For version 1 the four bytes "SER" and zero are
    // replaced by "S\xC8", so the occupancy follows at once and all three atoms are filled.
    unsigned withResidue;  // atoms given a record, from the first
    std::string messages;
    std::string firstName;
  } cases[] = {
      {"one byte", new KxMolResidueReadFxnV3, Bytes({1}), KXBIncorrectSize, 0, "", ""},
      {"short entry", new KxMolResidueReadFxnV3, marks + e3 + e3.substr(0, 30), KXBIncorrectSize, 1, "", "SER"},
      {"unended name", new KxMolResidueReadFxnV3, marks + e3 + "SE", KXBIncorrectSize, 1, "", "SER"},
      {"long id", new KxMolResidueReadFxnV3, marks + e3 + Entry(longChain, 3), KXBIncorrectSize, 1, "", "SER"},
      {"high name V3", new KxMolResidueReadFxnV3, marks + e3 + highName + e3, KXBCheckFailed, 1, nameWarning, "SER"},
      {"high name V2", new KxMolResidueReadFxnV2, marks + highName.substr(0, e2.size()), KXBCheckFailed, 0,
       nameWarning, ""},
      // Version 1 cuts the name before the byte and reads on from the byte after it.
      {"high name V1", new KxMolResidueReadFxn, marks + "S\xC8" + Entry(s, 1).substr(4) + Entry(v1, 1) + Entry(v1, 1), KXBCheckFailed, 3, nameWarning, "S"},
  };
  for (const auto& c : cases) {
    auto back = Skeleton(*mol);
    KXBReturn status = KXBSuccess;
    const std::string messages = Captured([&] { status = ReadPayload(*c.reader, c.payload, *back); });
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(messages, c.messages) << c.what;
    const std::vector<KxAtomBase*> atoms = Atoms(*back);
    for (unsigned i = 0; i < atoms.size(); ++i) EXPECT_EQ(KxHasResidue(*atoms[i]), i < c.withResidue) << c.what << i;
    if (c.withResidue) {
      EXPECT_EQ(KxAtomGetResidue(*atoms[0]).GetName(), c.firstName) << c.what;
    }
    delete c.reader;
  }
}

}  // namespace mol_residue_records_test
}  // namespace KxSystem
