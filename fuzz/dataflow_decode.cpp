// Fuzz target: the data-flow decoders walk the input as alternating integer codes and byte
// strings; every read must consume at least its lead byte and stay before the end, a malformed
// read must yield nothing, and every value read must encode to a code that reads back as it.
// Then every field type, built-in or registered (the chemistry types), converts the input as
// value bytes to JSON and as JSON text to value bytes; a JSON text a type writes must parse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dataflow/builtin_field_types.h"
#include "dataflow/byte_decoder.h"
#include "dataflow/field_type_registry.h"
#include "json/json_document.h"

#include "fuzz_messages.h"

using namespace KxDataFlow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  const KxBytes bytes(data, data + size);
  KxByteCursor cursor(bytes);
  for (size_t step = 0; !cursor.AtEnd(); ++step) {
    const size_t before = cursor.Remaining();
    bool error = false;
    if (step % 2 == 0) {
      KxByteCursor unchecked = cursor;
      const int64_t value = KxDecodeInt(cursor, error);
      if (KxDecodeIntUnchecked(unchecked) != value || unchecked.Remaining() != cursor.Remaining()) std::abort();
      if (error && (value != 0 || before - cursor.Remaining() != 1)) std::abort();
      KxBytes code;
      KxEncodeInt(code, value);
      KxByteCursor back(code);
      bool backError = true;
      if (KxDecodeInt(back, backError) != value || backError || !back.AtEnd()) std::abort();
    } else {
      const KxBytes read = KxDecodeBytes(cursor, error);
      if (error && !read.empty()) std::abort();
      if (!error && before - cursor.Remaining() <= read.size()) std::abort();
    }
    if (cursor.Remaining() >= before) std::abort();
  }

  const std::string text(bytes.begin(), bytes.end());
  std::vector<const KxFieldTypeHandler*> handlers;
  for (const std::string& name : KxBuiltinFieldTypeNames())
    if (const KxFieldTypeHandler* handler = KxGetBuiltinFieldType(name)) handlers.push_back(handler);
  for (const std::string& name : KxGetFieldTypeRegistry().Names()) handlers.push_back(KxGetFieldTypeRegistry().Find(name));
  for (const KxFieldTypeHandler* handler : handlers) {
    const std::string json = handler->BytesToJSON(bytes);
    if (!json.empty()) {
      KxSystem::KxJSONDocument document;
      if (!KxSystem::KxParseJSONDocument(document, ("{\"value\":" + json + "}").c_str())) std::abort();
    }
    handler->JSONToBytes(text);
  }
  return 0;
}
