#include "kxb/kxb_tag.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "kxb/kxb_length.h"
#include "kxb/kxb_tag_code_table.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

// Name by code byte, null for unassigned codes.
const char* KXBTagCodeName(unsigned char code) {
  static const struct Names {
    const char* byCode[256] = {};
    Names() {
      for (const KxKXBTagCode& entry : kKXBTagCodes) byCode[entry.code] = entry.name.data();
    }
  } names;
  return names.byCode[code];
}

// The coded names by hash, for the lookup that every written tag makes: most names written
// (data item names) have no code, and a scan of the whole list per tag showed in every write.
class KXBTagCodeIndex {
 public:
  KXBTagCodeIndex() {
    for (unsigned i = 0; i < kKXBTagCodeCount; ++i) {
      const std::string_view name = kKXBTagCodes[i].name;
      if (name.size() > m_longest) m_longest = name.size();
      m_leads[static_cast<unsigned char>(name[0])] = true;
      const std::uint64_t hash = NameHash(name.data(), name.size());
      size_t slot = SlotOf(hash);
      while (m_slots[slot].entry) slot = (slot + 1) & kMask;
      m_slots[slot] = {hash, &kKXBTagCodes[i]};
    }
  }

  unsigned char Find(const char* name, size_t length) const {
    // Data item names seldom share a coded name's first letter or fit its length.
    if (length == 0 || length > m_longest || !m_leads[static_cast<unsigned char>(name[0])]) return 0;
    const std::uint64_t hash = NameHash(name, length);
    for (size_t slot = SlotOf(hash); m_slots[slot].entry; slot = (slot + 1) & kMask) {
      const KxKXBTagCode& entry = *m_slots[slot].entry;
      if (m_slots[slot].hash == hash && entry.name.size() == length &&
          std::memcmp(entry.name.data(), name, length) == 0)
        return entry.code;
    }
    return 0;
  }

 private:
  // The length and three of the name's bytes: the coded names differ there often enough for a
  // short probe, and a hash over every byte showed in every record tag written (a full
  // comparison follows in any case).
  static std::uint64_t NameHash(const char* name, size_t length) {
    const auto byte = [name](size_t i) { return std::uint64_t(static_cast<unsigned char>(name[i])); };
    return (length * 0x9E3779B1u) ^ (byte(length - 1) * 0x85EBCA77u) ^ (byte(length / 2) * 0xC2B2AE3Du) ^
           (byte(length / 3) * 0x27D4EB2Fu);
  }

  // At most half full, so that every probe ends soon at an empty slot.
  static constexpr size_t kSlots = 256;
  static_assert(2 * kKXBTagCodeCount <= kSlots);
  static constexpr size_t kMask = kSlots - 1;
  static size_t SlotOf(std::uint64_t hash) { return size_t(hash ^ (hash >> 17)) & kMask; }
  struct Slot {
    std::uint64_t hash = 0;
    const KxKXBTagCode* entry = nullptr;
  };
  Slot m_slots[kSlots];
  size_t m_longest = 0;
  bool m_leads[256] = {};
};

unsigned char KXBTagCodeOf(const char* name, size_t length) {
  static const KXBTagCodeIndex index;
  return index.Find(name, length);
}

void PutKXBCodeName(unsigned char code, char* name) {
  if (const char* known = KXBTagCodeName(code)) {
    std::strcpy(name, known);
  } else {
    std::memset(name, 0, kKXBTagNameSize);
  }
}

// The byte 0, the name's length and its bytes; length is below kKXBTagNameSize.
size_t EncodeNamedKXBTag(const char* name, size_t length, unsigned char* into) {
  into[0] = 0;
  size_t n = 1;
  unsigned rest = static_cast<unsigned>(length);
  for (; rest >= 0x80; rest >>= 7) into[n++] = static_cast<unsigned char>(rest & 0x7F);
  into[n++] = static_cast<unsigned char>(rest | 0x80);
  std::memcpy(into + n, name, length);
  return n + length;
}

// One write for the whole tag: a record head is otherwise several small writes.
bool WriteNamedKXBTag(KxPlatform::kxostream& out, const char* name, size_t length) {
  unsigned char bytes[kKXBTagBytesMax];
  const size_t n = EncodeNamedKXBTag(name, length, bytes);
  return out.write(bytes, n) == n;
}

}  // namespace

bool KXBReadTag(KxPlatform::kxistream& in, char* name, unsigned char* code) {
  // Read in the buffer where the tag and the byte after it lie whole there (every record of a
  // memory stream): a named tag took five stream calls.
  const std::string_view held = in.buffered();
  if (held.empty()) return false;
  const auto byte = [&held](size_t i) { return static_cast<unsigned char>(held[i]); };
  *code = byte(0);
  in.consume(1);
  // The name is filled even when the input ends here, for callers that take a tag alone.
  if (*code != 0) {
    PutKXBCodeName(*code, name);
    return held.size() > 1 || in.peek() >= 0;
  }
  if (held.size() > 2) {
    const size_t lengthBytes = (byte(1) & 0x80) ? 1 : (byte(2) & 0x80) ? 2 : 0;
    const size_t length = lengthBytes == 1 ? (byte(1) & 0x7F) : ((byte(1) & 0x7F) | size_t(byte(2) & 0x7F) << 7);
    if (lengthBytes && length > 0 && length < kKXBTagNameSize && 1 + lengthBytes + length < held.size()) {
      std::memcpy(name, held.data() + 1 + lengthBytes, length);
      name[length] = 0;
      in.consume(lengthBytes + length);
      return true;
    }
  }
  name[0] = 0;
  if (in.peek() < 0) return false;
  const uint64_t length = KXBReadDataLength(in, UINT32_MAX);
  if (length == 0 || length >= kKXBTagNameSize) {
    KxWarning("error occurred while reading tag in KxBinary file (len = %u)", static_cast<unsigned>(length));
    return false;
  }
  const size_t got = in.read(name, static_cast<size_t>(length));
  name[got] = 0;
  return in.peek() >= 0;
}

bool KXBReadTag(KxPlatform::kxistream& in, char* name) {
  unsigned char code = 0;
  return KXBReadTag(in, name, &code);
}

bool KXBPeekTag(KxPlatform::kxistream& in, char* name) {
  const int c = in.peek();
  if (c < 0) return false;
  if (c == 0) {
    std::memset(name, 0, kKXBTagNameSize);
  } else {
    PutKXBCodeName(static_cast<unsigned char>(c), name);
  }
  return true;
}

size_t KXBEncodeTag(const char* name, size_t length, unsigned char* into) {
  if (!name || length == 0 || length >= kKXBTagNameSize) return 0;
  if (const unsigned char code = KXBTagCodeOf(name, length)) {
    into[0] = code;
    return 1;
  }
  return EncodeNamedKXBTag(name, length, into);
}

bool KXBWriteTag(KxPlatform::kxostream& out, const char* name) {
  const size_t length = name ? std::strlen(name) : 0;
  if (length == 0 || length >= kKXBTagNameSize) return false;
  if (const unsigned char code = KXBTagCodeOf(name, length)) return out.write(&code, 1) == 1;
  return WriteNamedKXBTag(out, name, length);
}

bool KXBWriteTag(KxPlatform::kxostream& out, const char* name, unsigned char code) {
  const size_t length = name ? std::strlen(name) : 0;
  if (length >= kKXBTagNameSize) return false;
  if (code != 0 || length == 0) return out.write(&code, 1) == 1;
  return WriteNamedKXBTag(out, name, length);
}

bool KXBHasTagCode(const char* name, size_t length) {
  return name && length > 0 && length < kKXBTagNameSize && KXBTagCodeOf(name, length) != 0;
}

}  // namespace KxSystem
