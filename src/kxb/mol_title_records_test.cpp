/*
 * Checks the title, dimension and energy records in both directions. Writers are compared with
 * exact bytes, including the values for which they write nothing, and readers are given whole, cut
 * short and wrongly sized payloads. Before a read the target usually gets a value different from
 * the expected one, so a value that was kept can be told from one that was set.
 */
#include "kxb/mol_title_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "chem/model/mcmol_tmplt.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_attribute_records_test_util.h"

namespace KxSystem {
namespace mol_title_records_test {

using namespace mol_records_test;
using kxb_test::Rec;

TEST(MolTitleRecords, TitleWrittenAsItsBytesAndReadBackCutAtAZero) {
  auto mol = FromSmiles("CCO");
  EXPECT_EQ(Written(KxMolTitleWriteFxn(), *mol), "");
  mol->SetTitle("ethanol");
  // Seven letters give the length byte 0x87, which is 7 with the high bit that ends a length; 25
  // is the record name's compact code.
  const std::string bytes = Written(KxMolTitleWriteFxn(), *mol);
  EXPECT_EQ(bytes, Bytes({25, 0x87}) + "ethanol");

  struct Case {
    std::string payload;
    const char* title;
  };
  // A null title stands for the long case, whose 5000 bytes are expected back as 4091. The second
  // payload is built with an explicit size because a plain literal would end at its zero.
  const Case cases[] = {
      {"ethanol", "ethanol"},
      {std::string("ab\0cd", 5), "ab"},
      {std::string(5000, 'x'), nullptr},  // cut at the molecule's title limit
      {"", "kept"},                       // an empty payload changes nothing
  };
  for (const Case& c : cases) {
    auto back = Skeleton(*mol);
    back->SetTitle("kept");
    EXPECT_EQ(ReadPayload(KxMolTitleReadFxn(), c.payload, *back), KXBSuccess);
    EXPECT_EQ(back->GetTitle(), std::string(c.title ? c.title : std::string(4091, 'x'))) << c.payload.size();
  }
  auto back = Skeleton(*mol);
  EXPECT_EQ(ReadRecords(bytes, *back, KxMolTitleReadFxn()), KXBSuccess);
  EXPECT_STREQ(back->GetTitle(), "ethanol");
  back = Skeleton(*mol);
  // Ten bytes are declared and three are there, so the read fails and "abc" does not become the
  // title.
  EXPECT_EQ(ReadPayload(KxMolTitleReadFxn(), "abc", *back, 10), KXBIncorrectSize);
  EXPECT_STREQ(back->GetTitle(), "");
}

// GetTitle can show the active conformer's title, so the writer must not go by it here: as long as
// the molecule has no title of its own, nothing is written although GetTitle returns "own".
TEST(MolTitleRecords, MultiConformerTitleLeftToTheConformerThatCarriesIt) {
  KxChem::KxMCMolOf<float> mol;
  mol.NewAtom(6);
  mol.NewConf();
  mol.GetActive()->SetTitle("own");
  EXPECT_STREQ(mol.GetTitle(), "own");
  EXPECT_EQ(Written(KxMolTitleWriteFxn(), mol), "");
  // The molecule's own title is written even when the active conformer has the same: the
  // other conformer shows it too.
  mol.SetTitle("shared");
  mol.GetActive()->SetTitle("shared");
  EXPECT_EQ(Written(KxMolTitleWriteFxn(), mol), Rec("KxMolTitle", "shared"));
  // With different titles on the two levels the record still carries the molecule's, not the one
  // of the active conformer.
  mol.GetActive()->SetTitle("own");
  EXPECT_EQ(Written(KxMolTitleWriteFxn(), mol), Rec("KxMolTitle", "shared"));
}

TEST(MolTitleRecords, DimensionWrittenUnlessThreeAndMissingByteReadsAsMinusOne) {
  auto mol = FromSmiles("CCO");
  // Each expected record is the compact code 32, the length 1 as 0x81, and the low byte of the
  // dimension. 258 is 256 + 2, so it gives the same bytes as 2, while 0 is written like other
  // values.
  const struct {
    unsigned dimension;
    std::string bytes;
  } writes[] = {{3, ""}, {2, Bytes({32, 0x81, 2})}, {0, Bytes({32, 0x81, 0})}, {258, Bytes({32, 0x81, 2})}};
  for (const auto& w : writes) {
    mol->SetDimension(w.dimension);
    EXPECT_EQ(Written(KxMolDimensionWriteFxn(), *mol), w.bytes) << w.dimension;
  }
  mol->SetDimension(2);
  auto back = Skeleton(*mol);
  back->SetDimension(3);
  EXPECT_EQ(ReadRecords(Written(KxMolDimensionWriteFxn(), *mol), *back, KxMolDimensionReadFxn()), KXBSuccess);
  EXPECT_EQ(back->GetDimension(), 2u);

  // The container ends right after the length: no byte, dimension -1, still a success.
  EXPECT_EQ(ReadPayload(KxMolDimensionReadFxn(), "", *back, 1), KXBSuccess);
  EXPECT_EQ(back->GetDimension(), unsigned(-1));

  size_t left = 0;
  back->SetDimension(2);
  // Both bytes are still in the stream after the failure, which shows that the length is refused
  // before anything is read.
  EXPECT_EQ(ReadPayload(KxMolDimensionReadFxn(), Bytes({3, 3}), *back, 2, &left), KXBIncorrectSize);
  EXPECT_EQ(left, 2u);
  EXPECT_EQ(back->GetDimension(), 2u);
}

TEST(MolTitleRecords, EnergyWrittenOnlyWhenItsFloatIsNeitherZeroNorNaN) {
  auto mol = FromSmiles("CCO");
  // 1e-50 is not zero as a double but becomes zero as a float, so it is left out; infinity is
  // neither zero nor NaN and is written.
  const struct {
    double energy;
    bool written;
  } writes[] = {{0.0, false},  {std::numeric_limits<double>::quiet_NaN(), false}, {1e-50, false},
                {-12.5, true}, {std::numeric_limits<double>::infinity(), true}};
  for (const auto& w : writes) {
    mol->SetEnergy(w.energy);
    const std::string bytes = Written(KxMolEnergyWriteFxn(), *mol);
    // The payload is the mark 0x3F and four value bytes in host order, so this expectation holds
    // on a machine whose own mark is 0x3F.
    EXPECT_EQ(bytes, w.written ? Rec("KxMolEnergy", "\x3F" + ValueBytes(float(w.energy))) : "") << w.energy;
  }
  KxDefaultMol empty;
  // The energy itself would be written; the lack of atoms is what stops it. The multi-conformer
  // molecule below has an atom, so there its class is the reason.
  empty.SetEnergy(4.0);
  EXPECT_EQ(Written(KxMolEnergyWriteFxn(), empty), "");
  KxChem::KxMCMolOf<float> multi;
  multi.NewAtom(6);
  multi.SetEnergy(4.0f);
  EXPECT_EQ(Written(KxMolEnergyWriteFxn(), multi), "");

  // The declared length is kept apart from the payload, so that lengths of 4 and 6 can be refused
  // although the mark and value are sound. In the last case the length is right but only one of
  // the four value bytes follows the mark.
  const struct {
    std::string payload;
    size_t length;
    KXBReturn status;
    double energy;
  } reads[] = {
      {"\x3F" + ValueBytes(-12.5f), 5, KXBSuccess, -12.5},
      {Bytes({1}) + ValueBytes(-12.5f, true), 5, KXBSuccess, -12.5},  // another machine's order
      {"\x3F" + ValueBytes(-12.5f), 4, KXBIncorrectSize, 7.0},
      {"\x3F" + ValueBytes(-12.5f) + "x", 6, KXBIncorrectSize, 7.0},
      {"\x3F\x01", 5, KXBIncorrectSize, 7.0},  // cut short
  };
  for (const auto& r : reads) {
    auto back = Skeleton(*mol);
    // 7.0 is the value each failing case must leave in place. -12.5 is exact as a float, so the
    // successful cases can be compared without a tolerance.
    back->SetEnergy(7.0);
    EXPECT_EQ(ReadPayload(KxMolEnergyReadFxn(), r.payload, *back, r.length), r.status) << r.payload.size();
    EXPECT_EQ(back->GetEnergy(), r.energy);
  }
}

}  // namespace mol_title_records_test
}  // namespace KxSystem
