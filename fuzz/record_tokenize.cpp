// Fuzz target: every record tokenizer cuts arbitrary bytes into records and finds their titles.
// The first byte picks the tokenizer (and the PDB entry ends), and from 96 on a record limit of
// 64 bytes; each record, a cut one too, must move the stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/record_tokenizer.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using namespace KxChem;

namespace {

const unsigned kFormats[] = {KxFormat::SMI,  KxFormat::PDB,  KxFormat::MOL2,  KxFormat::SDF,
                             KxFormat::XYZ,  KxFormat::KXB,  KxFormat::MMOD,  KxFormat::CDX,
                             KxFormat::INCHI, KxFormat::CSV, KxFormat::JSON, KxFormat::CIF};
constexpr size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

// Made once: a tokenizer keeps nothing from one memory stream to the next.
KxTokenizerBase& Tokenizer(size_t index, unsigned flags) {
  static std::unique_ptr<KxTokenizerBase> made[kFormatCount][8];
  std::unique_ptr<KxTokenizerBase>& t = made[index][flags];
  if (!t) t.reset(KxCreateTokenizer(kFormats[index], flags));
  return *t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const size_t index = data[0] % kFormatCount;
  const unsigned format = kFormats[index];
  const unsigned flags = data[0] / kFormatCount & 0x7;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  KxTokenizerBase& tokenizer = Tokenizer(index, flags);
  tokenizer.SetRecordLimit(data[0] >= 96 ? 64 : kxmolistream::kDefaultRecordLimit);
  KxPlatform::kxisstream in;
  in.open(text.data(), text.size(), false);
  for (size_t n = 0; n <= text.size(); ++n) {
    const int64_t before = in.tell();
    std::unique_ptr<std::string> record(tokenizer.NextRecord(in));
    if (!record && !tokenizer.RecordCut()) break;
    if ((record && record->empty()) || in.tell() <= before) {
      std::fprintf(stderr, "format %u gave a record without reading on\n", format);
      std::abort();
    }
    if (record) tokenizer.GetTitle(*record);
  }
  // Titles of texts that no tokenizer cut.
  for (size_t other = 0; other < kFormatCount; ++other) Tokenizer(other, 0).GetTitle(text);
  return 0;
}
