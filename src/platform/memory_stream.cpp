#include "platform/memory_stream.h"

#include <cstring>

namespace KxPlatform {

// ---- kxisstream ----

kxisstream::kxisstream() : m_owns(false) {}

kxisstream::kxisstream(const kxisstream& other) : kxistream(other), m_owns(false) {
  if (!other.m_owns) return;
  size_t length = size_t(other.m_end - other.m_start);
  unsigned char* copy = new unsigned char[length];
  std::memcpy(copy, other.m_start, length);
  m_cur = copy + (other.m_cur - other.m_start);
  m_start = copy;
  m_end = copy + length;
  m_owns = true;
}

kxisstream::~kxisstream() { reset(); }

void kxisstream::OnReset(const unsigned char*) {}

void kxisstream::reset() {
  OnReset(m_buffer);
  CloseSource();
  resetInput();
}

bool kxisstream::open(const void* data, size_t length, bool copy) {
  reset();
  if (data == nullptr || length == 0) return false;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  if (copy) {
    unsigned char* own = new unsigned char[length];
    std::memcpy(own, bytes, length);
    m_start = own;
    m_owns = true;
  } else {
    m_start = const_cast<unsigned char*>(bytes);
  }
  m_cur = m_start;
  m_end = m_start + length;
  m_size = int64_t(length);
  m_sizeKnown = true;
  return true;
}

bool kxisstream::open(const std::string& data) {
  return open(data.data(), data.size(), true);
}

bool kxisstream::CloseSource() {
  if (m_owns) delete[] m_start;
  m_owns = false;
  m_start = m_buffer;
  return true;
}

int64_t kxisstream::tell() { return m_cur - m_start; }

const unsigned char* kxisstream::take(size_t n) {
  if (size_t(m_end - m_cur) < n) return nullptr;
  const unsigned char* at = m_cur;
  m_cur += n;
  return at;
}

bool kxisstream::fill() {
  m_cur = m_end;
  m_eof = true;
  return false;
}

// ---- kxosstream ----

kxosstream::kxosstream() { m_sizeKnown = true; }

kxosstream::~kxosstream() = default;

bool kxosstream::flush() {
  if (!hasRoom()) return false;
  size_t n = size_t(m_cur - m_start);
  m_string.append(reinterpret_cast<const char*>(m_start), n);
  m_offset += int64_t(n);
  m_cur = m_start;
  return true;
}

void kxosstream::reserve(uint64_t bytes) { KxReserveStreamBytes(m_string, size_t(m_cur - m_start), bytes); }

size_t kxosstream::writeBlock(const unsigned char* src, size_t n) {
  if (n < kKxStreamBufferSize) return kxostream::writeBlock(src, n);
  if (!flush()) return 0;
  KxAppendStreamBlock(m_string, src, n);
  m_offset += int64_t(n);
  m_gcount = n;
  return n;
}

bool kxosstream::OpenTarget(const char*) { return true; }

void kxosstream::ReleaseString() { std::string().swap(m_string); }

std::string kxosstream::str() {
  flush();
  return m_string;
}

void kxosstream::clear() {
  ReleaseString();
  m_cur = m_start = m_buffer;
  restoreRoom();
  m_offset = 0;
  m_size = 0;
  m_sizeKnown = false;
  m_eof = false;
}

void KxAppendStreamBlock(std::string& bytes, const void* block, size_t n) {
  if (bytes.capacity() - bytes.size() < n) KxReserveStreamBytes(bytes, n, kKxStreamBufferSize);
  bytes.append(static_cast<const char*>(block), n);
}

void KxReserveStreamBytes(std::string& bytes, size_t pending, uint64_t more) {
  const uint64_t room = uint64_t(bytes.max_size() - bytes.size());
  if (more > room || pending > room - more) return;
  const size_t wanted = bytes.size() + pending + size_t(more);
  // A smaller request than the capacity would shrink the string before C++20.
  if (wanted > bytes.capacity()) bytes.reserve(wanted);
}

}  // namespace KxPlatform
