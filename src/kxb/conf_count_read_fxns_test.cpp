/*
 * Checks the counting readers on hand-made payloads, mostly at the edges of what a payload of a
 * given size may announce. Each case runs on a new molecule with one conformer, so a refused
 * record must leave exactly one, while an accepted one must leave the announced number.
 */
#include "kxb/conf_count_read_fxns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "kxb/conf_records_test_util.h"
#include "kxb/kxb_test_util.h"

namespace KxSystem {
namespace conf_count_read_fxns_test {

using kxb_test::Bytes;
using kxb_test::Len;

TEST(ConfCountReadFxns, CountConformersWithoutDecodingThem) {
  const KxMCMolCartConfNumConfsReadFxn cart;
  // The tag's ending selects the limit of one conformer per bit.
  const KxMCMolCartConfNumConfsReadFxn coded("KxConfTorsionCompressed");
  const KxMCMolConfTorsionsNumConfsReadFxn torsion;
  struct Case {
    const char* what;
    const KxReadFxnBase& reader;
    std::string payload;
    unsigned status, confs;
  };
  // The coded pair sits on the limit: a one-byte count and "a" make 2 bytes or 16 bits, so 16
  // passes and 17 fails.
  const Case cases[] = {
      {"three in four bytes", cart, Len(3) + "abc", KXBSuccess, 3},
      {"one, the payload's only byte", cart, Len(1), KXBSuccess, 1},
      {"none", cart, Len(0) + "abc", KXBIncorrectSize, 1},
      {"more than there are bytes", cart, Len(5) + "abc", KXBIncorrectSize, 1},
      {"billions from a few bytes", cart, Len(3000000000u) + "abc", KXBIncorrectSize, 1},
      {"a count that does not end", cart, Bytes({0x01, 0x02}), KXBIncorrectSize, 1},
      {"coded: a conformer per bit", coded, Len(16) + "a", KXBSuccess, 16},
      {"coded: more than the bits", coded, Len(17) + "a", KXBIncorrectSize, 1},
      {"after the order mark", torsion, Bytes({0x3F}) + Len(2) + "x", KXBSuccess, 2},
      {"only the order mark", torsion, Bytes({0x3F}), KXBIncorrectSize, 1},
      {"mark, then none", torsion, Bytes({0x3F}) + Len(0) + "xy", KXBIncorrectSize, 1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<KxChem::KxMCMolBase> mol(KxChem::KxCreateMCMol(1));
    ASSERT_EQ(mol->NumConfs(), 1u);
    // Keeps anything printed to stderr out of the test output; the text is dropped unchecked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(conf_records_test::ReadForMC(c.reader, c.payload, *mol), c.status) << c.what;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(mol->NumConfs(), c.confs) << c.what;
  }
  std::unique_ptr<KxChem::KxMCMolBase> mol(KxChem::KxCreateMCMol(1));
  // The record claims 10 bytes but the stream ends sooner, so it fails before the count is
  // considered.
  EXPECT_EQ(conf_records_test::ReadForMC(cart, Len(2) + "a", *mol, 10), KXBIncorrectSize) << "payload cut short";
  EXPECT_EQ(mol->NumConfs(), 1u);
}

}  // namespace conf_count_read_fxns_test
}  // namespace KxSystem
