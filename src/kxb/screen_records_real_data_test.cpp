// The screens of every registered type (molecule, MDL, SMARTS) of every tenth of the first
// 1,000 WEHI molecules of rdkit-data, written as screen records and read back bit for bit.
// (Screens take their patterns' searches each; the whole thousand takes minutes under the
// sanitizers.)
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/screen_type_registry.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/record_dispatch.h"
#include "kxb/screen_records.h"
#include "platform/memory_stream.h"
#include "system/string_split.h"

namespace KxSystem {
namespace screen_records_real_data_test {

using namespace KxChem;

// Each registered creator makes its screen for the sampled molecules that parse, and each screen
// goes through the record writer and reader. The totals at the end keep the test from passing on
// skipped molecules or empty screens.
TEST(ScreenRecordsRealData, WehiScreensOfEveryTypeReadBackBitIdentical) {
  std::ifstream in("/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv");
  std::vector<std::string> smiles, fields;
  std::string line;
  for (size_t i = 0; i < 1000 && std::getline(in, line); ++i)
    if (i % 10 == 0 && KxSplitQuoted(line, fields, ',', '"') && !fields.empty()) smiles.push_back(fields[0]);
  // A file that cannot be opened gives no lines and stops the test here, before the loops could
  // pass on nothing.
  ASSERT_EQ(smiles.size(), 100u);

  const KxBinaryIOHandler& handler = kxb_test::KxMolRecordTestHandler();
  KxParseSmilesOptions options;
  options.Quiet = true;
  std::vector<uint32_t> types;
  for (const auto& creator : KxGetScreenTypeRegistry().GetCreators()) {
    const uint32_t type = static_cast<uint32_t>(creator->GetScreenType()->GetTypeID());
    types.push_back(type);
    unsigned screens = 0, bits = 0;
    for (const std::string& text : smiles) {
      KxDefaultMol mol;
      if (!KxParseSmiles(mol, text, options)) continue;
      creator->PrepareMolecule(mol);
      KxSubSearchScreen screen;
      ASSERT_TRUE(creator->SetMoleculeScreen(screen, mol)) << text;
      KxPlatform::kxosstream out;
      ASSERT_TRUE(KxWriteKXBObject<KxSubSearchScreen>(out, screen, handler));
      const std::string bytes = out.str();
      KxPlatform::kxisstream back;
      back.open(bytes.data(), bytes.size(), false);
      KxSubSearchScreen read;
      ASSERT_EQ(KxBinaryReadRecord<KxSubSearchScreen>(back, read, handler), KXBSuccess) << text;
      // Compared as plain bit vectors, so that a wrong type shows up apart, in the next check.
      EXPECT_EQ(static_cast<const KxBitVector&>(read), static_cast<const KxBitVector&>(screen)) << type << " " << text;
      EXPECT_EQ(read.GetScreenType(), screen.GetScreenType());
      ++screens;
      bits += static_cast<unsigned>(screen.CountBits());
    }
    // Molecules that do not parse were skipped above; at least 96 of the 100 must have got
    // through.
    EXPECT_GT(screens, 95u) << type;
    // More than 10 bits set per screen on average: 96 screens need at least 961.
    EXPECT_GT(bits, 10u * screens) << type;
  }
  // The ids in registry order; a newly registered type fails here until it is listed.
  EXPECT_EQ(types, (std::vector<uint32_t>{1, 2, 3}));
}

}  // namespace screen_records_real_data_test
}  // namespace KxSystem
