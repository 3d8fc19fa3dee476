/*
 * Checks the molecule container from outside, through the shared test handler that holds the
 * default record set. Molecules are written, the nested record names are listed straight from the
 * bytes, and the result is read back, compared and written again. Other cases build containers by
 * hand to show what happens to empty molecules, unknown records and broken input.
 */
#include "kxb/mol_base_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "kxb/mol_ct_records.h"
#include "kxb/record_dispatch.h"
#include "kxb/unknown_kxb_data.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace mol_base_records_test {

using KxChem::KxDefaultMol;
using KxChem::KxMolBase;
using kxb_test::KxMolRecordTestHandler;
using kxb_test::Rec;

// A molecule with nothing to store gives an empty string and still counts as a successful write.
std::string Write(const KxMolBase& mol) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteKXBObject(out, mol, KxMolRecordTestHandler()));
  return out.str();
}

// Reads top-level records until the bytes end or one fails, and returns that last status; what was
// read before a failure stays on mol.
KXBReturn Read(const std::string& bytes, KxMolBase& mol) {
  KxPlatform::kxisstream in;
  in.open(bytes);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord(in, mol, KxMolRecordTestHandler());
  return status;
}

// The names of the records in a payload, in order.
std::vector<std::string> RecordNames(const std::string& payload) {
  // Steps from tag to tag by the stored lengths without decoding a payload, so it needs no
  // readers. A tag that cannot be read ends the list early, which then shows as missing names.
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

// Strips the tag and length of the outer record, leaving bytes that RecordNames can walk.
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
  mol.SetTitle("alanine");
  mol.SetEnergy(-12.5);
  std::vector<KxChem::KxAtomBase*> atoms = kxb_test::mol_compare::All(mol.GetAtoms());
  atoms[1]->SetName("CA");
  atoms[1]->SetType("C.3");
  atoms[2]->SetPartialCharge(-0.5);
  atoms[2]->SetRadius(1.5);  // radii travel as floats
  KxChem::KxResidue residue;
  residue.SetName("ALA");
  residue.SetChainID("A");
  // One residue per atom produces two records, KxMolResidueV3 and KxMolResidueV2, as the list
  // below expects.
  for (KxChem::KxAtomBase* a : atoms) KxChem::KxAtomSetResidue(*a, residue);
  atoms[0]->SetData<int>("label", 1);
  kxb_test::mol_compare::All(mol.GetBonds())[0]->SetData<int>("label", 2);
  const float xyz[3] = {1.0f, 2.0f, 0.0f};
  mol.SetAtomCoords(atoms[3], xyz);
  // Any value but 3 needs a record of its own, since 3 is what the container's reader assumes.
  mol.SetDimension(2);
  const std::string record = Write(mol);
  // Aspects without data leave no record: there is no SD, PDB or CIF entry here, and no rotor,
  // group or reaction one.
  EXPECT_EQ(RecordNames(PayloadOf(record)),
            (std::vector<std::string>{"KxBase", "KxMolTitle", "KxMolCT", "KxMolAtomNames", "KxMolAtomTypes",
                                      "KxMolResidueV3", "KxMolResidueV2", "KxMolPartialCharge", "KxMolEnergy",
                                      "KxMolRadii", "KxAtomPOD", "KxBondPOD", "KxMolFloatCoord", "KxMolDimension"}));

  KxDefaultMol back;
  // Starting from 0 shows that the 2 found afterwards came from the record.
  back.SetDimension(0);
  ASSERT_EQ(Read(record, back), KXBSuccess);
  EXPECT_EQ(back.GetDimension(), 2u) << "the dimension record follows the coordinates that set 3";
  kxb_test::KxMolCompareSkip skip;
  // The integer types (which the SMILES parser sets on bonds) are written only by handlers that
  // ask for them.
  skip.intTypes = true;
  EXPECT_EQ(kxb_test::KxCompareMols(mol, back, skip, KxMolRecordTestHandler()), std::vector<std::string>{});
  // Equal bytes on the second write show that neither values nor record order drift over a round
  // trip.
  EXPECT_EQ(Write(back), record);

  KxDefaultMol plain = FromSmiles("CCO");
  plain.SetDimension(3);
  KxDefaultMol plainBack;
  plainBack.SetDimension(0);
  ASSERT_EQ(Read(Write(plain), plainBack), KXBSuccess);
  EXPECT_EQ(plainBack.GetDimension(), 3u) << "without a dimension record the reader's 3 stays";
}

TEST(MolBaseRecords, NothingForAnEmptyMolecule) {
  // A new molecule's dimension is 0, which its own record keeps.
  KxDefaultMol empty;
  EXPECT_EQ(RecordNames(PayloadOf(Write(empty))), std::vector<std::string>{"KxMolDimension"});
  empty.SetDimension(3);
  // With dimension 3 no nested record is left, and the container is then dropped, not written with
  // an empty payload.
  EXPECT_EQ(Write(empty), "");
  KxDefaultMol dataOnly;
  dataOnly.SetDimension(3);
  dataOnly.SetData<int>("count", 1);
  // Generic data alone is enough for a container, and having no atoms means no connection table in
  // it.
  EXPECT_EQ(RecordNames(PayloadOf(Write(dataOnly))), std::vector<std::string>{"KxBase"});
}

TEST(MolBaseRecords, UnknownRecordsAreKeptAndWrittenLast) {
  const std::string ct = [] {
    KxPlatform::kxosstream out;
    KxMolCTWriteFxn().Write(out, FromSmiles("CO"), KxMolRecordTestHandler());
    return out.str();
  }();
  // The unknown record goes in ahead of the table and must come out behind it, so its place is not
  // kept while its name and bytes are.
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
  // The first case claims 40 bytes but holds fewer, so no nested record is read and no atoms
  // appear. In the second the first table's two atoms stay, and the failing one ends the read
  // before KxBase. An empty container with nothing after it gives KXBEndOfFile, not success.
  const Case cases[] = {
      {"payload cut short", kxb_test::Tag("KxMolBase") + kxb_test::Len(40) + ct, KXBIncorrectSize, 0},
      {"a second table fails the container", Rec("KxMolBase", ct + ct + Rec("KxBase", "")), KXBIncorrectHandlerType, 2},
      {"an empty container at the end", Rec("KxMolBase", ""), KXBEndOfFile, 0},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    // Keeps messages from the expected failures out of the test output; their text is not checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(c.bytes, mol), c.status) << c.what;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(mol.NumAtoms(), c.atoms) << c.what;
  }
}

}  // namespace mol_base_records_test
}  // namespace KxSystem
