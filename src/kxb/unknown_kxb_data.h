// KxUnknownKXBData: a KXB record that no reader took, kept on the object it was read for so
// that writing the object again writes the record back unchanged (after the records the writer
// knows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "system/type_id.h"

namespace KxPlatform {
class kxistream;
class kxostream;
}  // namespace KxPlatform

namespace KxSystem {

class KxBase;

class KxUnknownKXBData {
  KX_TYPE_TEXT(KxUnknownKXBData, "KxSystem::KxUnknownKXBData");

 public:
  KxUnknownKXBData() = default;
  // Reads length payload bytes as they arrive (never allocating from length alone) and keeps
  // the target type id, the tag name and its code byte; the bytes stay empty when the input
  // ends first.
  KxUnknownKXBData(KxPlatform::kxistream& in, std::uint64_t typeId, size_t length, const char* name,
                   unsigned char code);
  // A record already in memory: bytes are the record's, as they are to be written back.
  KxUnknownKXBData(std::vector<unsigned char> bytes, std::uint64_t typeId, const char* name, unsigned char code)
      : m_bytes(std::move(bytes)), m_typeId(typeId), m_name(name ? name : ""), m_code(code) {}

  bool HasData() const { return !m_bytes.empty(); }
  const std::vector<unsigned char>& GetBytes() const { return m_bytes; }
  // The class id of the object type the record was read for.
  std::uint64_t GetTypeId() const { return m_typeId; }
  // Empty for a record read through an unassigned compact code.
  const std::string& GetTagName() const { return m_name; }
  // 0 for a named tag, else the compact code as read.
  unsigned char GetCode() const { return m_code; }

 private:
  std::vector<unsigned char> m_bytes;
  std::uint64_t m_typeId = 0;
  std::string m_name;
  unsigned char m_code = 0;
};

// The tag id of "KxUnknownKXBData", under which kept records are stored.
unsigned KxGetUnknownKXBDataTag();

// Appends a copy to the target's generic data, after the records kept before. Always true.
bool KxAddUnknownKXBData(const KxUnknownKXBData& data, KxBase& target);

// What the objects that keep no records (bit vectors, screens, expressions) do with one.
inline void KxDiscardUnknownKXBData(const KxUnknownKXBData&) {}

// Writes back, in the order kept, every record kept on object for the type id: its tag as read
// (KXBWriteTag with the code), its length with the 64-bit writer and its bytes. False when a
// write fell short.
bool KxWriteUnknownKXBData(KxPlatform::kxostream& out, const KxBase& object, std::uint64_t typeId);

}  // namespace KxSystem
