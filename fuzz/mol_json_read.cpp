// Fuzz target: a molecule JSON document read by the multi-conformer or the single-conformer text
// reader, by bit 0x1 of the first byte. A molecule that reads is written back, and that text must
// read again and write to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chem/model/mol_handles.h"
#include "json/json_types.h"
#include "json/mol_json_reader.h"
#include "json/mol_json_writer.h"

#include "fuzz_messages.h"

using namespace KxChem;

namespace {

constexpr unsigned kFlags = KxSystem::KxJSONDefaultFlags | KxMolJSONStyles | KxMolJSONPartialCharges;

template <class Handle, class Read, class Write>
void CheckRoundTrip(const std::string& text, Read read, Write write) {
  Handle mol;
  if (!read(*mol, text.c_str())) return;
  const std::string written = write(*mol, kFlags);
  Handle again;
  if (!read(*again, written.c_str()) || write(*again, kFlags) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 0x1)
    CheckRoundTrip<KxGraphMol>(text, KxReadGraphMolJSONText, KxWriteGraphMolJSONText);
  else
    CheckRoundTrip<KxMol>(text, KxReadMCMolJSONText, KxWriteMCMolJSONText);
  return 0;
}
