/*
 * Checks the atom and bond data records: which elements get one, how a position finds its element
 * after deletions, and what becomes of nested records. Expected bytes are a tag, a length, a
 * position and a block made by the generic-data writer, so the tests pin the framing and the
 * choice of element. A one-byte position has its high bit set: 0x87 is 7.
 */
#include "kxb/mol_pod_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/model/has_idx.h"
#include "chem/perception/residue_atom.h"
#include "kxb/generic_data_kxb.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_attribute_records_test_util.h"
#include "system/base_impl.h"
#include "system/bit_vector.h"

namespace KxSystem {
namespace mol_pod_records_test {

using namespace mol_records_test;
using kxb_test::Len;
using kxb_test::Tag;

// The data as it follows the position in a record, written with an empty handler, hence fit for
// comparison only with records written through an empty handler too.
std::string Block(const KxBase& object) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteGenericDataKXB(out, object, "", KxBinaryIOHandler()));
  return out.str();
}

TEST(MolPODRecords, OneRecordPerAtomOrBondWithNamedData) {
  auto mol = FromSmiles("CCCCCCCCC");
  const std::vector<KxAtomBase*> atoms = Atoms(*mol);
  // The residue record sits under an unnamed tag: no record for it.
  KxChem::KxAtomSetResidue(*atoms[1], KxChem::KxResidue());
  EXPECT_EQ(Written(KxMolAtomPODWriteFxn(), *mol), "");
  EXPECT_EQ(Written(KxMolBondPODWriteFxn(), *mol), "");

  // Atom 7 gets its data before atom 0, yet the records are expected in atom order.
  atoms[7]->AddData<int>("pod_test_charge", -2);
  atoms[0]->AddData<std::string>("pod_test_label", "first");
  Bonds(*mol)[3]->AddData<float>("pod_test_order", 1.5f);
  const std::string block7 = Block(*atoms[7]), block0 = Block(*atoms[0]);
  ASSERT_FALSE(block7.empty());
  const std::string atomsWritten = Written(KxMolAtomPODWriteFxn(), *mol);
  // Both positions are below 128 and take one byte, so each length is the block's size plus 1. The
  // seven other atoms leave no trace except in the position of the second record.
  EXPECT_EQ(atomsWritten, Tag("KxAtomPOD") + Len(1 + block0.size()) + Bytes({0x80}) + block0 + Tag("KxAtomPOD") +
                              Len(1 + block7.size()) + Bytes({0x87}) + block7);
  const std::string bondsWritten = Written(KxMolBondPODWriteFxn(), *mol);
  EXPECT_EQ(bondsWritten, Tag("KxBondPOD") + Len(1 + Block(*Bonds(*mol)[3]).size()) + Bytes({0x83}) +
                              Block(*Bonds(*mol)[3]));

  auto back = Skeleton(*mol);
  ASSERT_EQ(ReadRecords(atomsWritten + bondsWritten, *back, KxMolAtomPODReadFxn(), KxMolBondPODReadFxn()), KXBSuccess);
  // Looked up by index, while the next line goes by position: on the skeleton the two agree, as
  // the reader's first attempt relies on.
  EXPECT_EQ(back->GetAtom(KxChem::KxHasIdx<KxAtomBase>(7))->GetData<int>("pod_test_charge"), -2);
  EXPECT_EQ(Atoms(*back)[0]->GetData<std::string>("pod_test_label"), "first");
  EXPECT_EQ(Bonds(*back)[3]->GetData<float>("pod_test_order"), 1.5f);
  EXPECT_EQ(Written(KxMolAtomPODWriteFxn(), *back), atomsWritten);
  EXPECT_EQ(Written(KxMolBondPODWriteFxn(), *back), bondsWritten);
}

TEST(MolPODRecords, PositionsFindTheirAtomOrFail) {
  // Five atoms and four bonds, then atom 1 deleted: positions 0..3 hold atoms of index 0, 2, 3, 4.
  auto mol = FromSmiles("CCCCC");
  // The deletion makes positions and indices disagree from position 1 on, which forces the reader
  // to choose between them.
  mol->DeleteAtom(Atoms(*mol)[1]);
  KxDefaultMol carrier;
  carrier.AddData<int>("pod_test_mark", 9);
  const std::string block = Block(carrier);
  const KxMolAtomPODReadFxn atomReader;
  const KxMolBondPODReadFxn bondReader;
  // Four atoms and two bonds are left. Position 1 is within the bonds but reaches index 3, and no
  // bond of index 1 remains. Position 2 is past the last bond and is refused by the count,
  // although a bond of index 2 still exists.
  const struct {
    const KxReadFxnBase* reader;
    std::string payload;
    KXBReturn status;
    int markedIdx;  // the index of the atom (bond) given the data, -1 for none
  } cases[] = {
      {&atomReader, Bytes({0x80}) + block, KXBSuccess, 0},
      {&atomReader, Bytes({0x83}) + block, KXBSuccess, 3},         // reaches index 4: the atom of index 3
      {&atomReader, Bytes({0x84}) + block, KXBIncorrectSize, -1},  // past the last atom
      {&atomReader, Bytes({0x7F, 0x7F, 0x7F, 0x7F, 0x8F}) + block, KXBIncorrectSize, -1},  // 2^32 - 1
      {&atomReader, Bytes({0x81}) + block, KXBNoParentClass, -1},  // reaches index 2; index 1 is gone
      {&atomReader, Bytes({0x82}) + block, KXBSuccess, 2},         // reaches index 3; index 2 is at position 1
      {&atomReader, Bytes({0x00, 0x00}), KXBIncorrectSize, -1},    // a position without its end
      {&atomReader, Bytes({0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x81}), KXBIncorrectSize, -1},  // above 2^32 - 1
      {&atomReader, Bytes({0x80}), KXBIncorrectSize, -1},          // no block
      {&atomReader, "", KXBSuccess, -1},
      // Bonds 0 and 1 went with the atom: positions 0 and 1 hold bonds of index 2 and 3.
      {&bondReader, Bytes({0x81}) + block, KXBNoParentClass, -1},
      {&bondReader, Bytes({0x82}) + block, KXBNoParentClass, -1},  // past the last bond
  };
  for (const auto& c : cases) {
    // Built and cut down again for each case, so that data from an earlier case can't be mistaken
    // for this one's.
    auto back = FromSmiles("CCCCC");
    back->DeleteAtom(Atoms(*back)[1]);
    KXBReturn status = KXBSuccess;
    Captured([&] { status = ReadPayload(*c.reader, c.payload, *back); });
    EXPECT_EQ(status, c.status) << c.reader->GetTag() << " " << c.payload.size();
    int marked = -1;
    // The marked element is named by its index, as its position would not show whether the index
    // had won.
    if (c.reader == &atomReader) {
      for (KxAtomBase* a : Atoms(*back))
        if (a->HasData("pod_test_mark")) marked = int(a->GetIdx());
    } else {
      for (KxBondBase* b : Bonds(*back))
        if (b->HasData("pod_test_mark")) marked = int(b->GetIdx());
    }
    EXPECT_EQ(marked, c.markedIdx) << c.reader->GetTag() << " " << c.payload.size();
  }
}

TEST(MolPODRecords, NestedRecordsAreKeptUnread) {
  KxBinaryIOHandler handler;
  handler.AddBaseKXBFunctors<KxBitVector>("KxBaseKxBitVector");
  auto mol = FromSmiles("CO");
  KxBitVector bits;
  bits.SetSize(40);
  // Bit 33 lies beyond the first 32, so the vector needs more than one 32-bit word.
  bits.SetBitOn(33);
  Atoms(*mol)[1]->SetData<KxBitVector>("pod_test_bits", bits);
  bool ok = false;
  // The handler given here must know bit vectors, or the entry could not be written as a nested
  // record.
  const std::string bytes = Written(KxMolAtomPODWriteFxn(), *mol, &ok, handler);
  ASSERT_TRUE(ok);
  ASSERT_FALSE(bytes.empty());

  auto back = Skeleton(*mol);
  // The copy keeps the functors for bit vectors. That the entry still stays unread is due to the
  // atom reader, which doesn't pass its handler on to the generic-data reader.
  KxBinaryIOHandler readers(handler);
  readers.AddReader(KxMolAtomPODReadFxn());
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  ASSERT_EQ(KxBinaryReadRecord<KxMolBase>(in, *back, readers), KXBSuccess);
  const KxBaseImpl* entries = Atoms(*back)[1]->GetImpl();
  ASSERT_NE(entries, nullptr);
  // Without this check the loop below would pass on an empty list and prove nothing.
  EXPECT_FALSE(entries->GetEntries().empty());
  for (const KxBaseData* e : entries->GetEntries()) EXPECT_NE(e->GetType(), KxTypeId<KxBitVector>());
  // Kept whole, so written back as it came.
  EXPECT_EQ(Written(KxMolAtomPODWriteFxn(), *back, &ok, handler), bytes);
}

}  // namespace mol_pod_records_test
}  // namespace KxSystem
