/*
 * Keeps two sorted vectors: flag ids, and pairs of an id with an already encoded value. The typed
 * setters check the id's group, turn the value into bytes and hand it to ReplaceValues or
 * AppendValue; RemoveInt, RemoveDouble and RemoveString encode in the same way and compare bytes.
 * Flags go in through InsertFlag, which leaves sorting to its callers. Merge reuses these steps,
 * so unit flags displace one another there too.
 */
#include "dataflow/meta.h"

#include <algorithm>

#include "dataflow/meta_rules.h"

namespace KxDataFlow {
namespace {

// The int is widened with its sign, so 3 becomes the byte 03 and -200 the bytes 82 38 FF.
KxBytes IntBytes(const int& value) {
  KxBytes bytes;
  KxEncodeInt(bytes, static_cast<int64_t>(value));
  return bytes;
}

KxBytes DoubleBytes(const double& value) {
  KxBytes bytes;
  KxEncodeDouble(bytes, value);
  return bytes;
}

KxBytes StringBytes(const std::string& value) {
  KxBytes bytes;
  KxEncodeString(bytes, value);
  return bytes;
}

}  // namespace

// Returns whether m_flags changed; the new id goes to the end, so the caller must sort. Adding
// 0x08030001 gives the mask 0xFF000000, and a held 0x08040001 is dropped because both ids are
// 0x08000000 under that mask.
bool KxMeta::InsertFlag(uint32_t id) {
  if (std::find(m_flags.begin(), m_flags.end(), id) != m_flags.end()) return false;
  const uint32_t mask = KxFieldFlagMask(id);
  if (mask != 0)
    m_flags.erase(std::remove_if(m_flags.begin(), m_flags.end(),
                                 [&](uint32_t f) { return (f & mask) == (id & mask); }),
                  m_flags.end());
  m_flags.push_back(id);
  return true;
}

void KxMeta::AppendValue(uint32_t id, KxBytes bytes) {
  m_values.emplace_back(id, std::move(bytes));
  std::sort(m_values.begin(), m_values.end());
}

void KxMeta::ReplaceValues(uint32_t id, KxBytes bytes) {
  RemoveAll(id);
  AppendValue(id, std::move(bytes));
}

bool KxMeta::RemoveValue(uint32_t id, const KxBytes& bytes) {
  const size_t before = m_values.size();
  m_values.erase(std::remove_if(m_values.begin(), m_values.end(),
                                [&](const KxMetaValue& v) { return v.first == id && v.second == bytes; }),
                 m_values.end());
  return m_values.size() != before;
}

KxMeta& KxMeta::AddFlag(uint32_t id) {
  if (InsertFlag(id)) std::sort(m_flags.begin(), m_flags.end());
  return *this;
}

// The ids are taken in list order, so the last of several units stays; one sort at the end is
// enough because InsertFlag searches linearly.
KxMeta& KxMeta::AddFlags(const std::vector<uint32_t>& ids) {
  for (uint32_t id : ids) InsertFlag(id);
  std::sort(m_flags.begin(), m_flags.end());
  return *this;
}

KxMeta& KxMeta::RemoveFlag(uint32_t id) {
  m_flags.erase(std::remove(m_flags.begin(), m_flags.end(), id), m_flags.end());
  return *this;
}

// A refused id leaves the values already held untouched, since the check comes before
// ReplaceValues.
KxMeta& KxMeta::SetInt(uint32_t id, const int& value) {
  if (KxAcceptsIntValue(id)) ReplaceValues(id, IntBytes(value));
  return *this;
}

KxMeta& KxMeta::SetDouble(uint32_t id, const double& value) {
  if (KxAcceptsDoubleValue(id)) ReplaceValues(id, DoubleBytes(value));
  return *this;
}

KxMeta& KxMeta::SetString(uint32_t id, const std::string& value) {
  if (KxAcceptsStringValue(id)) ReplaceValues(id, StringBytes(value));
  return *this;
}

KxMeta& KxMeta::AddInt(uint32_t id, const int& value) {
  if (KxAcceptsIntValue(id)) AppendValue(id, IntBytes(value));
  return *this;
}

KxMeta& KxMeta::AddDouble(uint32_t id, const double& value) {
  if (KxAcceptsDoubleValue(id)) AppendValue(id, DoubleBytes(value));
  return *this;
}

KxMeta& KxMeta::AddString(uint32_t id, const std::string& value) {
  if (KxAcceptsStringValue(id)) AppendValue(id, StringBytes(value));
  return *this;
}

// No group check is needed to remove: an id and bytes that match no pair change nothing.
KxMeta& KxMeta::RemoveInt(uint32_t id, const int& value) {
  RemoveValue(id, IntBytes(value));
  return *this;
}

KxMeta& KxMeta::RemoveDouble(uint32_t id, const double& value) {
  RemoveValue(id, DoubleBytes(value));
  return *this;
}

KxMeta& KxMeta::RemoveString(uint32_t id, const std::string& value) {
  RemoveValue(id, StringBytes(value));
  return *this;
}

// Id 0 is not a wildcard here, unlike in GetValues.
KxMeta& KxMeta::RemoveAll(uint32_t id) {
  m_values.erase(std::remove_if(m_values.begin(), m_values.end(), [&](const KxMetaValue& v) { return v.first == id; }),
                 m_values.end());
  return *this;
}

std::vector<KxMetaValue> KxMeta::GetValues(uint32_t id) const {
  if (id == 0) return m_values;
  std::vector<KxMetaValue> out;
  for (const KxMetaValue& v : m_values)
    if (v.first == id) out.push_back(v);
  return out;
}

// Presence is tested, not number: two equal pairs here are matched by a single one in other.
bool KxMeta::Contains(const KxMeta& other) const {
  for (uint32_t f : m_flags)
    if (std::find(other.m_flags.begin(), other.m_flags.end(), f) == other.m_flags.end()) return false;
  for (const KxMetaValue& v : m_values)
    if (std::find(other.m_values.begin(), other.m_values.end(), v) == other.m_values.end()) return false;
  return true;
}

void KxMeta::Merge(const KxMeta& other) {
  // Copies first: other may be this meta.
  const std::vector<uint32_t> flags = other.m_flags;
  const std::vector<KxMetaValue> values = other.m_values;
  for (uint32_t f : flags) AddFlag(f);
  std::sort(m_flags.begin(), m_flags.end());
  // RemoveAll runs before each pair, so of "a" and "b" under one id only "b" survives.
  for (const KxMetaValue& v : values) {
    RemoveAll(v.first);
    AppendValue(v.first, v.second);
  }
}

}  // namespace KxDataFlow
