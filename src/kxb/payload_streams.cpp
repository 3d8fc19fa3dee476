#include "kxb/payload_streams.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/memory_stream.h"

namespace KxSystem {

namespace {

constexpr size_t kKeptSinkBytes = size_t(1) << 20;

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

StreamPool<KxKXBPayloadSink>& OutputPool() {
  thread_local StreamPool<KxKXBPayloadSink> pool;
  return pool;
}

// The loans of this thread that are open over bytes, innermost last.
struct KxOpenLoan {
  const KxPlatform::kxistream* stream;
  const unsigned char* bytes;
  size_t size;
};

std::vector<KxOpenLoan>& OpenLoans() {
  thread_local std::vector<KxOpenLoan> loans;
  return loans;
}

}  // namespace

const unsigned char* KxKXBLoanedBytes(KxPlatform::kxistream& in, std::uint64_t length) {
  const std::vector<KxOpenLoan>& loans = OpenLoans();
  for (auto loan = loans.rbegin(); loan != loans.rend(); ++loan) {
    if (loan->stream != &in) continue;
    const std::int64_t at = in.tell();
    if (at < 0 || std::uint64_t(at) > loan->size || length > loan->size - std::uint64_t(at)) return nullptr;
    if (!in.skip(static_cast<std::int64_t>(length))) return nullptr;
    return loan->bytes + at;
  }
  return nullptr;
}

bool KxKXBPayloadSink::flush() {
  if (!hasRoom()) return false;
  const size_t n = size_t(m_cur - m_start);
  m_bytes.append(reinterpret_cast<const char*>(m_start), n);
  m_offset += int64_t(n);
  m_cur = m_start;
  return true;
}

void KxKXBPayloadSink::Reset() {
  if (m_bytes.capacity() > kKeptSinkBytes) {
    std::string().swap(m_bytes);
  } else {
    m_bytes.clear();
  }
  m_cur = m_start;
  m_offset = 0;
}

void KxKXBPayloadSink::Reserve(size_t bytes) {
  flush();
  if (bytes <= m_bytes.max_size() - m_bytes.size()) m_bytes.reserve(m_bytes.size() + bytes);
}

const std::string& KxKXBPayloadSink::bytes() {
  flush();
  return m_bytes;
}

KxKXBInputLoan::KxKXBInputLoan(const void* bytes, size_t size) : m_stream(InputPool().Take()) {
  m_stream->reset();
  if (size > 0) m_stream->open(bytes, size, false);
  std::vector<KxOpenLoan>& loans = OpenLoans();
  loans.reserve(loans.size() + 1);
  loans.push_back({m_stream, static_cast<const unsigned char*>(bytes), size});
}

KxKXBInputLoan::~KxKXBInputLoan() {
  OpenLoans().pop_back();
  m_stream->reset();
  InputPool().Give(m_stream);
}

KxKXBOutputLoan::KxKXBOutputLoan() : m_stream(OutputPool().Take()) { m_stream->Reset(); }

KxKXBOutputLoan::~KxKXBOutputLoan() {
  m_stream->Reset();
  OutputPool().Give(m_stream);
}

}  // namespace KxSystem
