#include "kxb/payload_streams.h"

#include <memory>
#include <vector>

#include "platform/memory_stream.h"

namespace KxSystem {

namespace {

template <class Stream>
struct StreamPool {
  std::vector<std::unique_ptr<Stream>> idle;

  Stream* Take() {
    if (idle.empty()) return new Stream;
    Stream* s = idle.back().release();
    idle.pop_back();
    return s;
  }
  void Give(Stream* s) {
    idle.reserve(idle.size() + 1);
    idle.emplace_back(s);
  }
};

StreamPool<KxPlatform::kxisstream>& InputPool() {
  thread_local StreamPool<KxPlatform::kxisstream> pool;
  return pool;
}

StreamPool<KxPlatform::kxosstream>& OutputPool() {
  thread_local StreamPool<KxPlatform::kxosstream> pool;
  return pool;
}

}  // namespace

KxKXBInputLoan::KxKXBInputLoan(const void* bytes, size_t size) : m_stream(InputPool().Take()) {
  m_stream->reset();
  if (size > 0) m_stream->open(bytes, size, false);
}

KxKXBInputLoan::~KxKXBInputLoan() {
  m_stream->reset();
  InputPool().Give(m_stream);
}

KxKXBOutputLoan::KxKXBOutputLoan() : m_stream(OutputPool().Take()) { m_stream->clear(); }

KxKXBOutputLoan::~KxKXBOutputLoan() {
  m_stream->clear();
  OutputPool().Give(m_stream);
}

std::string KxKXBOutputLoan::str() { return m_stream->str(); }

}  // namespace KxSystem
