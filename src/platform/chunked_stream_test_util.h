// An input stream that hands out its bytes a few at a time, for tests of readers whose reads
// must cross refills (a number or tag running past the buffer's end).
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/byte_stream.h"

namespace KxPlatformTest {

class ChunkedStream : public KxPlatform::kxistream {
 public:
  ChunkedStream(std::string data, size_t chunk) : m_data(std::move(data)), m_chunk(chunk) { m_eof = false; }
  bool fill() override {
    if (m_pos >= m_data.size()) {
      m_cur = m_end = m_start;
      m_eof = true;
      return false;
    }
    const size_t n = std::min(m_chunk, m_data.size() - m_pos);
    std::memcpy(m_buffer, m_data.data() + m_pos, n);
    m_offset += m_cur - m_start;
    m_pos += n;
    m_cur = m_start = m_buffer;
    m_end = m_buffer + n;
    return true;
  }

 private:
  std::string m_data;
  size_t m_chunk;
  size_t m_pos = 0;
};

}  // namespace KxPlatformTest
