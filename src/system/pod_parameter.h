// KxPODParameter<T>: a typed parameter of a plain value type, with its text conversions, the
// typed legality test with values and ranges, and the binary image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "system/error_handler.h"
#include "system/string_format.h"
#include "system/string_parse.h"
#include "system/string_split.h"
#include "system/typed_parameter.h"

namespace KxSystem {

// What a value type brings to KxPODParameter: FromText, ToText, the block type code of its
// binary image (the low five bits), the bytes per value, Encode, and Decode (with the byte
// order of the block).
template <class T>
struct KxPODCodec;

template <>
struct KxPODCodec<bool> {
  static bool FromText(const std::string& text, bool& out) { return KxStringToBool(text, out); }
  static std::string ToText(bool value) { return KxBoolToString(value); }
  static constexpr uint8_t kTypeCode = 1;
  static constexpr size_t kSize = 1;
  static void Encode(uint8_t* out, bool value) { *out = value ? 1 : 0; }
  // Any non-zero byte is true.
  static bool Decode(const uint8_t* in, bool /*bigEndian*/) { return *in != 0; }
};

template <class T>
class KxPODParameter : public KxTypedParameter<T> {
  using Codec = KxPODCodec<T>;
  using Range = KxParameter::Range;

 public:
  using KxTypedParameter<T>::KxTypedParameter;

  // The text split at blanks, commas, tabs and line feeds. Every piece must read and be legal,
  // else nothing changes; the first becomes the value and the rest are added in order.
  bool SetValuesFromText(const std::string& text) override;
  // The text read and IsLegalValue of the result.
  bool IsLegal(const std::string& text) const override {
    T value{};
    return FromText(value, text) && IsLegalValue(value);
  }
  // The text read and compared with the current values.
  bool IsCurrent(const std::string& text) const override;
  // Two blocks, values then defaults: a type code byte, a little-endian 32-bit count, the
  // values. Bit 0x40 of a type code marks a big-endian count.
  size_t WriteBinary(uint8_t* out) const override;
  size_t ReadBinary(const uint8_t* data) override { return ReadBinary(data, SIZE_MAX); }
  // Each block empties and refills its typed list; the text lists stay. A block whose type code
  // is not acceptable, or whose count runs past the bytes left, is not read. Returns 1 when the
  // first block is not read (0 for no bytes), the first block's length plus one when the second
  // is not read, else the whole length.
  size_t ReadBinary(const uint8_t* data, size_t length) override;
  size_t GetBinarySize() const override {
    return 10 + Codec::kSize * (this->m_typedValues.size() + this->m_typedDefaults.size());
  }
  bool CanRead(const std::string& text) const override {
    T value{};
    return FromText(value, text);
  }
  // Not legal when it equals an illegal value or lies in an illegal range; legal when no legal
  // values or ranges are listed, or when it equals a legal value or lies in a legal range. An
  // entry that cannot be read or a range that is not valid is reported and makes it not legal.
  bool IsLegalValue(const T& value) const override;
  bool FromText(T& out, const std::string& text) const override { return Codec::FromText(text, out); }
  bool ToText(std::string& out, const T& value) const override {
    out = Codec::ToText(value);
    return true;
  }
  virtual uint64_t GetClassId() const = 0;

 private:
  enum class Span { Outside, Inside, Invalid };
  // "inf" and "-inf" are infinities; two finite bounds hold what lies between them, both
  // included, whichever is larger.
  Span InRange(const Range& range, const T& value) const;
  bool ReadBlock(const uint8_t* data, size_t length, size_t& pos, std::deque<T>& list) const;
  static uint8_t* WriteBlock(uint8_t* out, const std::deque<T>& list);
};

template <class T>
bool KxPODParameter<T>::SetValuesFromText(const std::string& text) {
  std::vector<std::string> pieces;
  KxTokenize(text, pieces, " ,\t\n", true);
  if (pieces.empty()) return false;
  std::vector<T> read(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    T value{};
    if (!FromText(value, pieces[i]) || !IsLegalValue(value)) return false;
    read[i] = value;
  }
  this->SetTypedValue(read[0]);
  for (size_t i = 1; i < read.size(); ++i) this->AddTypedValue(read[i]);
  return true;
}

template <class T>
bool KxPODParameter<T>::IsCurrent(const std::string& text) const {
  T value{};
  if (!FromText(value, text)) return false;
  KxIterBase<const T>* currents = this->GetTypedCurrents();
  bool found = false;
  for (; !found && currents->IsValid(); currents->Next()) found = **currents == value;
  delete currents;
  return found;
}

template <class T>
typename KxPODParameter<T>::Span KxPODParameter<T>::InRange(const Range& range, const T& value) const {
  const std::string &a = range.first, &b = range.second;
  const bool aInf = a == "inf" || a == "-inf", bInf = b == "inf" || b == "-inf";
  if (aInf && bInf) return Span::Invalid;
  T bound{}, other{};
  if (!FromText(bound, aInf ? b : a)) return Span::Invalid;
  bool inside;
  if (aInf || bInf) {
    const std::string& inf = aInf ? a : b;
    inside = inf == "inf" ? !(value < bound) : !(bound < value);
  } else {
    if (!FromText(other, b)) return Span::Invalid;
    const T& low = other < bound ? other : bound;
    const T& high = other < bound ? bound : other;
    inside = !(value < low) && !(high < value);
  }
  return inside ? Span::Inside : Span::Outside;
}

template <class T>
bool KxPODParameter<T>::IsLegalValue(const T& value) const {
  const std::string& name = this->m_name;
  for (const std::string& entry : this->m_illegal) {
    T listed{};
    if (!FromText(listed, entry)) {
      KxWarning("Cannot interpret illegal value %s, of parameter %s", entry.c_str(), name.c_str());
      return false;
    }
    if (listed == value) return false;
  }
  for (const Range& range : this->m_illegalRanges) {
    const Span span = InRange(range, value);
    if (span == Span::Invalid)
      KxWarning("Invalid illegal range for parameter %s is (%s to %s)", name.c_str(), range.first.c_str(),
                range.second.c_str());
    if (span != Span::Outside) return false;
  }
  if (this->m_legal.empty() && this->m_legalRanges.empty()) return true;
  for (const std::string& entry : this->m_legal) {
    T listed{};
    if (!FromText(listed, entry)) {
      KxWarning("Cannot interpret legal value %s, of parameter %s", entry.c_str(), name.c_str());
      return false;
    }
    if (listed == value) return true;
  }
  for (const Range& range : this->m_legalRanges) {
    const Span span = InRange(range, value);
    if (span == Span::Invalid) {
      KxWarning("Invalid legal range for parameter %s is (%s to %s)", name.c_str(), range.first.c_str(),
                range.second.c_str());
      return false;
    }
    if (span == Span::Inside) return true;
  }
  return false;
}

template <class T>
uint8_t* KxPODParameter<T>::WriteBlock(uint8_t* out, const std::deque<T>& list) {
  const uint32_t count = static_cast<uint32_t>(list.size());
  *out++ = Codec::kTypeCode;
  for (unsigned k = 0; k < 4; ++k) *out++ = static_cast<uint8_t>(count >> (8 * k));
  for (const T& value : list) {
    Codec::Encode(out, value);
    out += Codec::kSize;
  }
  return out;
}

template <class T>
size_t KxPODParameter<T>::WriteBinary(uint8_t* out) const {
  uint8_t* end = WriteBlock(WriteBlock(out, this->m_typedValues), this->m_typedDefaults);
  return static_cast<size_t>(end - out);
}

template <class T>
bool KxPODParameter<T>::ReadBlock(const uint8_t* data, size_t length, size_t& pos, std::deque<T>& list) const {
  if (length - pos < 5 || (data[pos] & 0x1F) != Codec::kTypeCode) return false;
  const bool bigEndian = (data[pos] & 0x40) != 0;
  uint32_t count = 0;
  for (unsigned k = 0; k < 4; ++k) {
    const uint32_t byte = data[pos + 1 + k];
    count |= byte << (8 * (bigEndian ? 3 - k : k));
  }
  // The count is checked against what is there before anything is emptied or read.
  if (count > (length - pos - 5) / Codec::kSize) return false;
  list.clear();
  const uint8_t* in = data + pos + 5;
  for (uint32_t i = 0; i < count; ++i, in += Codec::kSize) list.push_back(Codec::Decode(in, bigEndian));
  pos += 5 + size_t(count) * Codec::kSize;
  return true;
}

template <class T>
size_t KxPODParameter<T>::ReadBinary(const uint8_t* data, size_t length) {
  if (!data || length == 0) return 0;
  size_t pos = 0;
  if (!ReadBlock(data, length, pos, this->m_typedValues)) return 1;
  const size_t first = pos;
  if (!ReadBlock(data, length, pos, this->m_typedDefaults)) return first < length ? first + 1 : first;
  return pos;
}

}  // namespace KxSystem
