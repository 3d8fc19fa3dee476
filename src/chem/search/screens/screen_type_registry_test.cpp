// The screen-type registry: one construction however many threads ask first, the creators in
// order, lookups by id and 16-bit version with their two warnings.
#include "chem/search/screens/screen_type_registry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_type.h"
#include "chem/search/search_test_util.h"

namespace KxChem {
namespace {

using KxChemTest::CountWarnings;

// One test, so that its threads are the first to ask in the process.
TEST(ScreenTypeRegistry, BuiltOnceThenFoundByIdAndVersion) {
  std::vector<const KxScreenTypeRegistry*> seen(8, nullptr);
  std::vector<const KxSubSearchScreenType*> types(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] {
      seen[i] = &KxGetScreenTypeRegistry();
      types[i] = seen[i]->FindType(2);
    });
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], &KxGetScreenTypeRegistry());
    EXPECT_EQ(types[i], types[0]);
  }

  const KxScreenTypeRegistry& registry = KxGetScreenTypeRegistry();
  std::vector<int32_t> ids;
  for (const auto& creator : registry.GetCreators()) ids.push_back(creator->GetScreenType()->GetTypeID());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(registry.FindType(3)->GetName(), "SMARTS SubSearch Screen");
  EXPECT_EQ(registry.FindType(1)->GetName(), "Molecule SubSearch Screen");
  EXPECT_EQ(registry.FindCreator(2)->GetScreenType(), registry.FindType(2));

  const KxSubSearchScreenType* mdl = nullptr;
  EXPECT_EQ(CountWarnings("KxGetSubSearchScreenType()", [&] { mdl = KxGetSubSearchScreenType(2, 144); }), 0u);
  ASSERT_NE(mdl, nullptr);
  EXPECT_EQ(mdl->GetName(), "MDL SubSearch Screen");
  struct Miss {
    uint32_t id;
    uint16_t version;
    const char* warning;
  };
  const Miss misses[] = {
      {2, 145, "KxGetSubSearchScreenType() : screen type version mismatch!"},
      {4, 144, "KxGetSubSearchScreenType() : cannot find screen type!"},
      {3, 145, "KxGetSubSearchScreenType() : screen type version mismatch!"},
      {0, 144, "KxGetSubSearchScreenType() : cannot find screen type!"},
      // Ids compare as unsigned: -2 is no type.
      {static_cast<uint32_t>(-2), 144, "KxGetSubSearchScreenType() : cannot find screen type!"},
  };
  for (const Miss& m : misses) {
    const KxSubSearchScreenType* found = mdl;
    EXPECT_EQ(CountWarnings(m.warning, [&] { found = KxGetSubSearchScreenType(m.id, m.version); }), 1u) << m.id;
    EXPECT_EQ(found, nullptr);
  }
}

}  // namespace
}  // namespace KxChem
