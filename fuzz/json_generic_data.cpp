// Fuzz target: a JSON document read as a container of generic data, a scalar grid or a skew
// grid by the first byte. What was read is written back, and that text must read again and
// write to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "json/container_json.h"
#include "json/grid_json.h"
#include "json/json_document.h"
#include "system/container.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

std::string ContainerToText(const KxContainer& container) {
  rapidjson::StringBuffer buffer;
  KxJSONWriter writer(buffer);
  KxWriteContainerJSON(writer, container, KxJSONDefaultFlags);
  return std::string(buffer.GetString(), buffer.GetSize());
}

bool ReadContainerText(const std::string& text, KxContainer& container) {
  KxJSONDocument document;
  return KxParseJSONDocument(document, text.c_str()) && KxReadContainerJSON(container, KxAsJSONValue(document));
}

void CheckContainer(const std::string& text) {
  KxContainer container;
  if (!ReadContainerText(text, container)) return;
  const std::string written = ContainerToText(container);
  KxContainer again;
  if (!ReadContainerText(written, again) || ContainerToText(again) != written) std::abort();
}

template <class Grid, class Read, class Write>
void CheckGrid(const std::string& text, Read read, Write write) {
  Grid grid;
  if (!read(grid, text.c_str())) return;
  const unsigned warned = KxFuzz::WarningCount();
  const std::string written = write(grid, KxJSONDefaultFlags);
  // A grid holding a number that is not finite (a NaN token read) has no JSON text; the
  // refusal must say so.
  if (written.empty()) {
    if (KxFuzz::WarningCount() == warned) std::abort();
    return;
  }
  // A grid without values (a skew grid of one point) is written without them, unreadably.
  if (!grid.GetValues()) return;
  Grid again;
  if (!read(again, written.c_str()) || write(again, KxJSONDefaultFlags) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: CheckContainer(text); break;
    case 1: CheckGrid<KxScalarGrid>(text, KxReadScalarGridJSON, KxScalarGridToJSON); break;
    default: CheckGrid<KxSkewGrid>(text, KxReadSkewGridJSON, KxSkewGridToJSON); break;
  }
  return 0;
}
