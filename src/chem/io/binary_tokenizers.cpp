#include "chem/io/binary_tokenizers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/record_reader_hooks.h"
#include "platform/byte_stream.h"
#include "platform/memory_stream.h"
#include "system/error_handler.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

constexpr size_t kTagNameSize = 1024;
constexpr size_t kChunk = 65536;

// Reports a failed step unless the input simply ended.
std::string* Failed(KxPlatform::kxistream& in, const char* message) {
  if (!in.eof()) KxWarning("%s", message);
  return nullptr;
}

}  // namespace

KxKXBTokenizer::KxKXBTokenizer() : m_out(new KxPlatform::kxosstream()) {}

KxKXBTokenizer::~KxKXBTokenizer() = default;

std::string* KxKXBTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  const KxKXBRecordReader kxb = KxGetKXBRecordReader();
  if (!kxb.readTag || !kxb.writeTag || !kxb.readLength || !kxb.writeLength) {
    KxWarnNoReader(KxFormat::KXB);
    return nullptr;
  }
  char name[kTagNameSize] = {};
  unsigned char code = 0;
  if (!kxb.readTag(in, name, &code)) return Failed(in, "KXBReadTag failed in KxKXBTokenizer");
  m_out->clear();
  if (!kxb.writeTag(*m_out, name, code)) return Failed(in, "KXBWriteTag failed in KxKXBTokenizer");
  const uint64_t length = kxb.readLength(in, UINT64_MAX);
  if (length == 0) return Failed(in, "KXBReadDataLength failed in KxKXBTokenizer");
  if (!kxb.writeLength(*m_out, length)) return Failed(in, "KXBWriteDataLength failed in KxKXBTokenizer");
  const uint64_t framing = uint64_t(m_out->tell());
  if (framing > GetRecordLimit() || length > GetRecordLimit() - framing) {
    // Passed over as it arrives: a length the input cannot back fails as a short read does.
    m_out->clear();
    if (!in.skip(int64_t(std::min<uint64_t>(length, INT64_MAX)))) return Failed(in, "Failed to read the required number of bytes");
    Cut();
    return nullptr;
  }
  // The payload is read as it arrives, so a length that the input cannot back is found out
  // before anything of that size is allocated.
  std::vector<char> chunk(static_cast<size_t>(std::min<uint64_t>(length, kChunk)));
  for (uint64_t left = length; left > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
    if (in.read(chunk.data(), n) != n) return Failed(in, "Failed to read the required number of bytes");
    if (m_out->write(chunk.data(), n) != n) return Failed(in, "Failed to write the required number of bytes");
    left -= n;
  }
  return new std::string(m_out->str());
}

std::string KxKXBTokenizer::GetTitle(const std::string& record) {
  const KxKXBRecordReader kxb = KxGetKXBRecordReader();
  if (!kxb.title) {
    KxWarnNoReader(KxFormat::KXB);
    return std::string();
  }
  return kxb.title(record);
}

std::string* KxCDXTokenizer::NextRecord(KxPlatform::kxistream& in) {
  // Before any early return: a cut left over from the last call would ask for a next record
  // at the end of the input.
  BeginRecord();
  const KxCDXRecordReader cdx = KxGetCDXRecordReader();
  if (!cdx.readRecord) {
    KxWarnNoReader(KxFormat::CDX);
    return nullptr;
  }
  if (in.peek() < 0) return nullptr;
  std::string document;
  bool cut = false;
  const bool read = cdx.readRecord(in, document, GetRecordLimit(), cut);
  if (cut) Cut();
  if (!read || document.empty()) return nullptr;
  return new std::string(std::move(document));
}

std::string KxCDXTokenizer::GetTitle(const std::string& record) {
  const KxCDXRecordReader cdx = KxGetCDXRecordReader();
  if (!cdx.readTitle) {
    KxWarnNoReader(KxFormat::CDX);
    return std::string();
  }
  KxPlatform::kxisstream in;
  std::string title;
  if (!in.open(record.data(), record.size(), false) || !cdx.readTitle(in, title)) return std::string();
  return title;
}

}  // namespace KxChem
