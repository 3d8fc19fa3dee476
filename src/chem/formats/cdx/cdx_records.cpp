// Splitting a CDX stream into documents and finding a document's title, for the CDX record
// tokenizer: items are copied or skipped by counting levels, never by following objects.
#include <algorithm>
#include <cstdint>
#include <string>

#include "chem/formats/cdx/cdx_format.h"
#include "chem/formats/cdx/cdx_items.h"
#include "chem/io/record_reader_hooks.h"
#include "platform/byte_stream.h"

namespace KxChem {

namespace {

constexpr size_t kReadChunk = 4096;

// A document's bytes as they arrive, held while the document fits the limit and passed over
// once it does not, so that a longer document is split off without being held.
class Splitter {
 public:
  Splitter(KxPlatform::kxistream& in, std::string& record, size_t limit) : m_in(in), m_record(record), m_limit(limit) {}

  bool Cut() const { return m_cut; }
  bool AtEnd() { return m_in.peek() < 0; }

  // n bytes of framing (at most 4) into field, and into the record.
  bool Field(unsigned char* field, size_t n) {
    if (m_in.read(reinterpret_cast<char*>(field), n) != n) return false;
    Keep(reinterpret_cast<const char*>(field), n);
    return true;
  }

  // n bytes of the input into the record; false when the input ends first. The record grows
  // only by bytes that arrived.
  bool Copy(uint64_t n) {
    if (!m_cut && n > m_limit - std::min(m_record.size(), m_limit)) CutRecord();
    if (m_cut) return n <= uint64_t(INT64_MAX) && m_in.skip(int64_t(n));
    char chunk[kReadChunk];
    while (n > 0) {
      const size_t step = static_cast<size_t>(std::min<uint64_t>(n, sizeof chunk));
      if (m_in.read(chunk, step) != step) return false;
      m_record.append(chunk, step);
      n -= step;
    }
    return true;
  }

 private:
  void Keep(const char* bytes, size_t n) {
    if (!m_cut && n > m_limit - std::min(m_record.size(), m_limit)) CutRecord();
    if (!m_cut) m_record.append(bytes, n);
  }
  void CutRecord() {
    m_cut = true;
    std::string().swap(m_record);
  }

  KxPlatform::kxistream& m_in;
  std::string& m_record;
  size_t m_limit;
  bool m_cut = false;
};

bool Split(Splitter& split) {
  if (!split.Copy(KxCDXHeaderSize)) return false;
  unsigned char field[4];
  for (uint64_t level = 1;;) {
    // A document written with a document object ends when that object closes.
    if (level == 1 && split.AtEnd()) return true;
    if (!split.Field(field, 2)) return false;
    const uint16_t tag = KxCDXGet16(field);
    if (tag == KxCDXTag::End) {
      if (--level == 0) return true;
    } else if (tag & KxCDXObjectBit) {
      if (!split.Field(field, 4)) return false;
      ++level;
    } else {
      if (!split.Field(field, 2)) return false;
      uint64_t length = KxCDXGet16(field);
      if (length == KxCDXLongLength) {
        if (!split.Field(field, 4)) return false;
        length = KxCDXGet32(field);
      }
      if (!split.Copy(length)) return false;
    }
  }
}

const bool kRecordReaderRegistered = (KxRegisterCDXRecordReader({KxReadCDXRecord, KxReadCDXTitle}), true);

}  // namespace

bool KxReadCDXRecord(KxPlatform::kxistream& in, std::string& document) {
  bool cut = false;
  return KxReadCDXRecord(in, document, SIZE_MAX, cut);
}

bool KxReadCDXRecord(KxPlatform::kxistream& in, std::string& document, size_t limit, bool& cut) {
  document.clear();
  Splitter split(in, document, limit);
  const bool whole = Split(split);
  cut = whole && split.Cut();
  if (whole && !cut) return true;
  document.clear();
  return false;
}

bool KxReadCDXTitle(KxPlatform::kxistream& in, std::string& title) {
  if (!ReadCDXHeader(in)) return false;
  for (;;) {
    KxCDXItem item;
    if (!ReadCDXTag(in, item.tag) || item.IsEnd()) return true;
    if (!ReadCDXItemHead(in, item)) return false;
    if (item.tag == KxCDXTag::Document) continue;
    if (item.IsObject()) {
      if (!SkipCDXObject(in, 1)) return false;
    } else if (item.tag == KxCDXTag::Name) {
      if (!ReadCDXPropertyString(in, item.length, title)) return false;
    } else if (!in.skip(item.length)) {
      return true;
    }
  }
}

}  // namespace KxChem
