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

// Appends n bytes of the input to the record; false when the input ends first. The record
// grows only by bytes that arrived.
bool Copy(KxPlatform::kxistream& in, std::string& record, uint64_t n) {
  char chunk[kReadChunk];
  while (n > 0) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(n, sizeof chunk));
    if (in.read(chunk, step) != step) return false;
    record.append(chunk, step);
    n -= step;
  }
  return true;
}

const unsigned char* Tail(const std::string& record, size_t n) {
  return reinterpret_cast<const unsigned char*>(record.data() + record.size() - n);
}

bool Split(KxPlatform::kxistream& in, std::string& record) {
  if (!Copy(in, record, KxCDXHeaderSize)) return false;
  for (uint64_t level = 1;;) {
    // A document written with a document object ends when that object closes.
    if (level == 1 && in.peek() < 0) return true;
    if (!Copy(in, record, 2)) return false;
    const uint16_t tag = KxCDXGet16(Tail(record, 2));
    if (tag == KxCDXTag::End) {
      if (--level == 0) return true;
    } else if (tag & KxCDXObjectBit) {
      if (!Copy(in, record, 4)) return false;
      ++level;
    } else {
      if (!Copy(in, record, 2)) return false;
      uint64_t length = KxCDXGet16(Tail(record, 2));
      if (length == KxCDXLongLength) {
        if (!Copy(in, record, 4)) return false;
        length = KxCDXGet32(Tail(record, 4));
      }
      if (!Copy(in, record, length)) return false;
    }
  }
}

const bool kRecordReaderRegistered = (KxRegisterCDXRecordReader({KxReadCDXRecord, KxReadCDXTitle}), true);

}  // namespace

bool KxReadCDXRecord(KxPlatform::kxistream& in, std::string& document) {
  document.clear();
  if (Split(in, document)) return true;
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
