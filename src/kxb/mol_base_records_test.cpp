#include "kxb/mol_base_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "kxb/record_dispatch.h"
#include "kxb/unknown_kxb_data.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace mol_base_records_test {

using KxChem::KxDefaultMol;
using KxChem::KxMolBase;
using kxb_test::KxMolRecordTestHandler;
using kxb_test::Rec;

std::string Write(const KxMolBase& mol) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteKXBObject(out, mol, KxMolRecordTestHandler()));
  return out.str();
}

KXBReturn Read(const std::string& bytes, KxMolBase& mol) {
  KxPlatform::kxisstream in;
  in.open(bytes);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord(in, mol, KxMolRecordTestHandler());
  return status;
}

// The names of the records in a payload, in order.
std::vector<std::string> RecordNames(const std::string& payload) {
  std::vector<std::string> names;
  KxPlatform::kxisstream in;
  in.open(payload);
  while (in.peek() >= 0) {
    char name[kKXBTagNameSize];
    if (!KXBReadTag(in, name)) break;
    names.push_back(name);
    in.skip(static_cast<size_t>(KXBReadDataLength(in, UINT64_MAX)));
  }
  return names;
}

std::string PayloadOf(const std::string& record) {
  KxPlatform::kxisstream in;
  in.open(record);
  char name[kKXBTagNameSize];
  EXPECT_TRUE(KXBReadTag(in, name));
  EXPECT_STREQ(name, "KxMolBase");
  std::string payload;
  in.read(payload, static_cast<size_t>(KXBReadDataLength(in, UINT64_MAX)));
  return payload;
}

KxDefaultMol FromSmiles(const char* smiles) {
  KxDefaultMol mol;
  EXPECT_TRUE(KxChem::KxParseSmiles(mol, smiles, false, false));
  return mol;
}

TEST(MolBaseRecords, RecordsInWriterOrderAndBack) {
  KxDefaultMol mol = FromSmiles("C[C@H](N)C(=O)[O-]");
  mol.SetData<int>("count", 7);
  mol.SetData<std::string>("origin", "alanine");
  const std::string record = Write(mol);
  EXPECT_EQ(RecordNames(PayloadOf(record)), (std::vector<std::string>{"KxBase", "KxMolCT"}));

  KxDefaultMol back;
  back.SetDimension(0);
  ASSERT_EQ(Read(record, back), KXBSuccess);
  EXPECT_EQ(back.GetDimension(), 3u);
  kxb_test::KxMolCompareSkip skip;
  // Their records are not in this handler.
  skip.title = skip.dimension = skip.coordinates = skip.namesAndTypes = true;
  EXPECT_EQ(kxb_test::KxCompareMols(mol, back, skip, KxMolRecordTestHandler()), std::vector<std::string>{});
  EXPECT_EQ(Write(back), record);
}

TEST(MolBaseRecords, NothingForAnEmptyMolecule) {
  EXPECT_EQ(Write(KxDefaultMol()), "");
  KxDefaultMol dataOnly;
  dataOnly.SetData<int>("count", 1);
  EXPECT_EQ(RecordNames(PayloadOf(Write(dataOnly))), std::vector<std::string>{"KxBase"});
}

TEST(MolBaseRecords, UnknownRecordsAreKeptAndWrittenLast) {
  const std::string ct = [] {
    KxPlatform::kxosstream out;
    KxMolCTWriteFxn().Write(out, FromSmiles("CO"), KxMolRecordTestHandler());
    return out.str();
  }();
  const std::string record = Rec("KxMolBase", Rec("FutureRecord", "abc") + ct);
  KxDefaultMol mol;
  ASSERT_EQ(Read(record, mol), KXBSuccess);
  EXPECT_EQ(mol.NumAtoms(), 2u);
  EXPECT_EQ(Write(mol), Rec("KxMolBase", ct + Rec("FutureRecord", "abc")));
}

TEST(MolBaseRecords, ReadStatuses) {
  const std::string ct = [] {
    KxPlatform::kxosstream out;
    KxMolCTWriteFxn().Write(out, FromSmiles("CO"), KxMolRecordTestHandler());
    return out.str();
  }();
  struct Case {
    const char* what;
    std::string bytes;
    KXBReturn status;
    unsigned atoms;
  };
  const Case cases[] = {
      {"payload cut short", kxb_test::Tag("KxMolBase") + kxb_test::Len(40) + ct, KXBIncorrectSize, 0},
      {"a second table fails the container", Rec("KxMolBase", ct + ct + Rec("KxBase", "")), KXBIncorrectHandlerType, 2},
      {"an empty container at the end", Rec("KxMolBase", ""), KXBEndOfFile, 0},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(c.bytes, mol), c.status) << c.what;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(mol.NumAtoms(), c.atoms) << c.what;
  }
}

}  // namespace mol_base_records_test
}  // namespace KxSystem
