// Lookups in the JSON handler registry by name and by type id, and replacement by name.
#include "json/json_handler_registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "system/container.h"

namespace {

using namespace KxSystem;

// Nothing here registers the handlers looked up; they are entered by their own units while the
// library loads, so a null result by name means that this did not happen.
TEST(JSONHandlerRegistry, LookupsOfTheRegisteredHandlers) {
  const KxJSONHandlerBase* container = KxGetJSONHandler("container");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->GetName(), "container");
  EXPECT_EQ(container->GetDefaultFlags(), 0u);
  // The same pointer must come back by name, by value type and by vector type, since registration
  // enters one handler object in three maps.
  EXPECT_EQ(KxGetJSONHandlerByDataType(KxTypeId<KxContainer>()), container);
  EXPECT_EQ(KxGetJSONHandlerByVectorType(KxTypeId<std::vector<KxContainer>>()), container);

  const KxJSONHandlerBase* skew = KxGetJSONHandler("grid");
  const KxJSONHandlerBase* scalar = KxGetJSONHandler("unused_grid");
  ASSERT_NE(skew, nullptr);
  ASSERT_NE(scalar, nullptr);
  EXPECT_NE(skew, scalar);
  EXPECT_EQ(KxGetJSONHandlerByDataType(KxTypeId<KxScalarGrid>()), scalar);
  EXPECT_EQ(KxGetJSONHandlerByVectorType(KxTypeId<std::vector<KxSkewGrid>>()), skew);
  EXPECT_EQ(skew->GetDefaultFlags(), 0x4397u);
  EXPECT_EQ(scalar->GetDefaultFlags(), 0x4397u);

  // An id of 0 returns null before a map is searched, while the id of short reaches the map and
  // has no entry there.
  EXPECT_EQ(KxGetJSONHandler("no such handler"), nullptr);
  EXPECT_EQ(KxGetJSONHandlerByDataType(0), nullptr);
  EXPECT_EQ(KxGetJSONHandlerByVectorType(0), nullptr);
  EXPECT_EQ(KxGetJSONHandlerByDataType(KxTypeId<short>()), nullptr);
}

// A handler that only answers its name and ids.
class ProbeHandler : public KxJSONHandlerBase {
 public:
  // The mark comes back through GetDefaultFlags, which lets the test tell two probes of the same
  // name apart.
  ProbeHandler(std::uint64_t dataType, int mark) : m_dataType(dataType), m_mark(mark) {}
  bool Read(KxBase&, const std::string&, const KxJSONValue&) const override { return false; }
  bool VRead(KxBase&, const std::string&, const KxJSONValue&, bool) const override { return false; }
  void Write(const KxBaseData&, KxJSONWriter&, unsigned) const override {}
  void VWrite(const KxBaseData&, KxJSONWriter&, unsigned) const override {}
  std::string GetName() const override { return "registry_probe"; }
  std::uint64_t GetDataTypeId() const override { return m_dataType; }
  // With 0 the probe is not entered in the map of vector types.
  std::uint64_t GetVectorDataTypeId() const override { return 0; }
  unsigned GetDefaultFlags() const override { return static_cast<unsigned>(m_mark); }

 private:
  std::uint64_t m_dataType;
  int m_mark;
};

struct ProbeA {
  KX_TYPE_TEXT(ProbeA, "RegistryTest::ProbeA");
};

// The registry owns both probes and has no call to remove them, so they stay for the rest of the
// process; their own name and type keep them clear of the real handlers.
TEST(JSONHandlerRegistry, ReplacedByNameStaysUsableByTypeId) {
  EXPECT_TRUE(KxRegisterJSONHandler(new ProbeHandler(KxTypeId<ProbeA>(), 1)));
  // With a type id of 0 this probe overwrites the entry by name and leaves the entry by type id to
  // the first.
  EXPECT_TRUE(KxRegisterJSONHandler(new ProbeHandler(0, 2)));
  EXPECT_EQ(KxGetJSONHandler("registry_probe")->GetDefaultFlags(), 2u);
  // The first handler lost its name but not its type id; it must still be alive there.
  const KxJSONHandlerBase* byType = KxGetJSONHandlerByDataType(KxTypeId<ProbeA>());
  ASSERT_NE(byType, nullptr);
  EXPECT_EQ(byType->GetDefaultFlags(), 1u);
  EXPECT_EQ(byType->GetName(), "registry_probe");
}

}  // namespace
