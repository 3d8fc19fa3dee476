/*
 * Checks the option text for chosen flavours, and that single flags follow their bits. The
 * flavours go through both functions, so a wrong bit and a wrong word both show.
 */
#include "chem/notation/inchi/inchi_options.h"

#include <gtest/gtest.h>

namespace {

using namespace KxChem;

TEST(InChIOptions, OptionTextFollowsTheFlavourBits) {
  const struct {
    unsigned flavor;
    const char* text;
  } cases[] = {
      {0x4082, " /DoNotAddH /W60"},
      {0x0, " /DoNotAddH /SNon /W60"},
      {0x63, " /SRel /W60"},
      {0x43, " /SRac /W60"},
      {0x19, " /SNon /FixedH /RecMet /W60"},
      {0x3, " /W60"},
      {0x21, " /SRel /W60"},  // relative stereo wins over a cleared stereo bit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flavor);
    EXPECT_EQ(KxMakeInChIOptionText(*KxMakeInChIOptions(c.flavor)), c.text);
  }
}

TEST(InChIOptions, FlagsComeFromTheirBitsAndTheTimeOutIsOptional) {
  // 0x4086 is the default 0x4082 plus PerceiveStereo, 0x4.
  auto options = KxMakeInChIOptions(0x4086);
  EXPECT_FALSE(options->ProduceKey);
  EXPECT_TRUE(options->GetStereo());
  EXPECT_TRUE(options->GetPerceiveStereo());
  EXPECT_EQ(options->TimeOut, 60);
  EXPECT_FALSE(KxMakeInChIOptions(0x80)->GetPerceiveStereo());
  // Zero drops the /W word altogether.
  options->TimeOut = 0;
  EXPECT_EQ(KxMakeInChIOptionText(*options), " /DoNotAddH");
}

}  // namespace
