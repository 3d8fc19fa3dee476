/*
 * Checks the coordinate record from both sides: the writer's output is compared with bytes
 * assembled by hand, and the reader is run on molecules made by Skeleton, whose atoms must already
 * be there because the payload is measured against their number. Coordinates are collected in atom
 * order, the order of the payload, and compared bit by bit. Refused payloads are also checked for
 * leaving the molecule as it was.
 */
#include "kxb/mol_coord_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "chem/model/mcmol_tmplt.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_attribute_records_test_util.h"

namespace KxSystem {
namespace mol_coord_records_test {

using namespace mol_records_test;
using kxb_test::Len;
using kxb_test::Tag;

// Walks the atoms instead of copying an array indexed by atom, so a deleted atom leaves no gap and
// the result lines up with the floats of a record.
std::vector<float> AtomCoords(const KxMolBase& mol) {
  std::vector<float> out;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    float xyz[3];
    mol.GetAtomCoords(*a, xyz);
    out.insert(out.end(), xyz, xyz + 3);
  }
  return out;
}

// Gives the floats alone, without the mark. Reversal is within each float; the order of the floats
// stays.
std::string FloatsBytes(const std::vector<float>& v, bool reversed = false) {
  std::string s;
  for (float f : v) s += ValueBytes(f, reversed);
  return s;
}

// Float equality would take -0.0 for 0.0, so the memory is compared. The sizes are tested first to
// keep memcmp within both arrays.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(MolCoordRecords, WrittenWhenSomeTripleIsNotBitwiseZero) {
  auto mol = FromSmiles("CCO");
  EXPECT_EQ(Written(KxMolFloatCoordWriteFxn(), *mol), "");
  // Only the y of the middle atom has a bit set, its sign. That is enough for the whole record to
  // be written, the two all-zero atoms included.
  const float negZero[9] = {0, 0, 0, 0, -0.0f, 0, 0, 0, 0};
  mol->SetCoords(negZero);
  const std::vector<float> expected(negZero, negZero + 9);
  // Length 37 is one byte for the mark and 12 for each of 3 atoms.
  EXPECT_EQ(Written(KxMolFloatCoordWriteFxn(), *mol), Tag("KxMolFloatCoord") + Len(37) + "\x3F" + FloatsBytes(expected));

  KxDefaultMol none;
  EXPECT_EQ(Written(KxMolFloatCoordWriteFxn(), none), "");
  // This molecule has coordinates other than zero, so the empty output can only come from its
  // being multi-conformer.
  KxChem::KxMCMolOf<float> multi;
  multi.NewAtom(6);
  const float one[3] = {1, 2, 3};
  multi.SetCoords(one);
  EXPECT_EQ(Written(KxMolFloatCoordWriteFxn(), multi), "");
}

TEST(MolCoordRecords, RoundTripIsBitwiseAndSkipsDeletedAtoms) {
  auto mol = FromSmiles("CCOCN");
  // Very large, very small and negative zero values would show a rounding or a detour through
  // text.
  const float xyz[15] = {1.5f, -2.25f, 3e-8f, 0, 0, -0.0f, 7, 8, 9, 1e30f, -1e-30f, 0.1f, 4, 5, 6};
  mol->SetCoords(xyz);
  mol->SetDimension(2);
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> a(mol->GetAtoms()); a; ++a) atoms.push_back(*a);
  // Four atoms remain, so 12 floats are expected, and 1 + 4 x 12 = 49 is the length below. The
  // writer must pass over the removed atom's slot in its index-sized array.
  mol->DeleteAtom(atoms[2]);
  const std::vector<float> before = AtomCoords(*mol);
  ASSERT_EQ(before.size(), 12u);

  const std::string bytes = Written(KxMolFloatCoordWriteFxn(), *mol);
  EXPECT_EQ(bytes, Tag("KxMolFloatCoord") + Len(49) + "\x3F" + FloatsBytes(before));
  auto back = Skeleton(*mol);
  ASSERT_EQ(ReadRecords(bytes, *back, KxMolFloatCoordReadFxn()), KXBSuccess);
  EXPECT_TRUE(SameBits(AtomCoords(*back), before));
  // The source has dimension 2, but the record carries no dimension and the reader sets 3.
  EXPECT_EQ(back->GetDimension(), 3u);

  // Another machine's order: every float reversed behind another mark.
  auto swapped = Skeleton(*mol);
  EXPECT_EQ(ReadPayload(KxMolFloatCoordReadFxn(), Bytes({0}) + FloatsBytes(before, true), *swapped), KXBSuccess);
  EXPECT_TRUE(SameBits(AtomCoords(*swapped), before));
}

TEST(MolCoordRecords, SizeThatDoesNotFitTheAtomsIsRefused) {
  auto mol = FromSmiles("CCO");
  const std::string floats = FloatsBytes({1, 2, 3, 4, 5, 6, 7, 8, 9});
  // The payload is what the stream holds and the length is what the record claims. A claim of 25
  // leaves 24 bytes where 36 are needed and is refused with a warning. A claim of 37 fits three
  // atoms, so the cut payload fails only when its 20 bytes of floats run out, without a warning.
  const struct {
    std::string payload;
    std::uint64_t length;
    KXBReturn status;
    bool warned;
  } cases[] = {
      {"\x3F" + floats.substr(12), 25, KXBIncorrectSize, true},  // two atoms' worth for three atoms
      {"\x3F" + floats + floats.substr(0, 4), 41, KXBIncorrectSize, true},
      // Agrees with 12 x atoms only in the low 32 bits.
      {"\x3F" + floats, (std::uint64_t(1) << 32) + 37, KXBIncorrectSize, true},
      {"\x3F" + floats.substr(0, 20), 37, KXBIncorrectSize, false},  // cut short
      {"", 0, KXBSuccess, false},
  };
  for (const auto& c : cases) {
    auto back = Skeleton(*mol);
    back->SetDimension(2);
    KXBReturn status = KXBSuccess;
    const std::string messages =
        Captured([&] { status = ReadPayload(KxMolFloatCoordReadFxn(), c.payload, *back, size_t(c.length)); });
    EXPECT_EQ(status, c.status) << c.length;
    EXPECT_EQ(messages, c.warned ? "Warning: size of coordinate array appears to be corrupt\n" : "") << c.length;
    // The reader sets coordinates and dimension as its last steps, so a refused payload, like an
    // empty one, leaves the 2 and the zeros in place.
    EXPECT_EQ(back->GetDimension(), 2u) << c.length;
    EXPECT_TRUE(SameBits(AtomCoords(*back), std::vector<float>(9, 0.0f))) << c.length;
  }
}

}  // namespace mol_coord_records_test
}  // namespace KxSystem
