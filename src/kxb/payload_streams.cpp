#include "kxb/payload_streams.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/memory_stream.h"

namespace KxSystem {

namespace {

constexpr size_t kKeptSinkBytes = size_t(1) << 20;
// Pieces from this size on move from a payload into the one around it rather than be copied,
// and blocks from this size on are held rather than copied.
constexpr size_t kMovedBytes = KxPlatform::kKxStreamBufferSize;
// A full block is followed by one as large as the payload so far, within these bounds.
constexpr size_t kMinBlockBytes = KxPlatform::kKxStreamBufferSize;
constexpr size_t kMaxBlockBytes = size_t(16) << 20;

// A thread's idle streams. Loans after the thread's pool is gone (from destructors of static
// objects, which run after the main thread's thread-local objects) come from the heap.
template <class Stream>
class StreamPool {
 public:
  static Stream* Take() {
    StreamPool* pool = Live();
    if (!pool || pool->m_idle.empty()) return new Stream;
    Stream* s = pool->m_idle.back().release();
    pool->m_idle.pop_back();
    return s;
  }
  static void Give(Stream* s) {
    StreamPool* pool = Live();
    if (!pool) {
      delete s;
      return;
    }
    pool->m_idle.reserve(pool->m_idle.size() + 1);
    pool->m_idle.emplace_back(s);
  }

 private:
  ~StreamPool() { Current() = Gone(); }
  // The thread's pool, null before its first loan, Gone() after its destruction: one
  // thread-local pointer, trivially destructible so that it still answers then, is all a loan
  // reads (a flag and the pool itself cost three thread-local lookups a loan).
  static StreamPool*& Current() {
    thread_local StreamPool* current = nullptr;
    return current;
  }
  static StreamPool* Gone() { return reinterpret_cast<StreamPool*>(alignof(StreamPool)); }
  static StreamPool* Live() {
    StreamPool*& current = Current();
    if (current == Gone()) return nullptr;
    if (!current) current = Start();
    return current;
  }
  static StreamPool* Start() {
    thread_local StreamPool pool;
    return &pool;
  }

  std::vector<std::unique_ptr<Stream>> m_idle;
};

using InputPool = StreamPool<KxPlatform::kxisstream>;
using OutputPool = StreamPool<KxKXBPayloadSink>;

}  // namespace

const unsigned char* KxKXBLoanedBytes(KxPlatform::kxistream& in, std::uint64_t length) {
  // The exact class is tested first: payloads are nearly always read from memory streams, and
  // the test costs a fraction of the cast's search of the class tree.
  auto* memory = typeid(in) == typeid(KxPlatform::kxisstream) ? static_cast<KxPlatform::kxisstream*>(&in)
                                                                : dynamic_cast<KxPlatform::kxisstream*>(&in);
  if (!memory || length > SIZE_MAX) return nullptr;
  return memory->take(static_cast<size_t>(length));
}

std::string& KxKXBPayloadSink::Room(size_t n) {
  std::string* last = !m_pieces.empty() && !m_pieces.back().bytes ? &m_pieces.back().owned : nullptr;
  if (last && (last->empty() || last->capacity() - last->size() >= n)) return *last;
  // The first block grows up to the size the pool keeps, so that payloads below it are written
  // into memory that the thread's earlier payloads have already touched.
  if (last && m_pieces.size() == 1 && last->size() + n <= kKeptSinkBytes) return *last;
  // A full block stays as it is: regrowing it would copy (and fault in) every byte again.
  m_pieces.emplace_back();
  last = &m_pieces.back().owned;
  last->reserve(std::max(n, std::clamp(static_cast<size_t>(m_offset), kMinBlockBytes, kMaxBlockBytes)));
  return *last;
}

bool KxKXBPayloadSink::flush() {
  if (!hasRoom()) return false;
  const size_t n = size_t(m_cur - m_start);
  if (n > 0) Room(n).append(reinterpret_cast<const char*>(m_start), n);
  m_offset += int64_t(n);
  m_cur = m_start;
  return true;
}

size_t KxKXBPayloadSink::writeBlock(const unsigned char* src, size_t n) {
  if (n < KxPlatform::kKxStreamBufferSize) return kxostream::writeBlock(src, n);
  flush();
  Room(n).append(reinterpret_cast<const char*>(src), n);
  m_offset += int64_t(n);
  m_gcount = n;
  return n;
}

void KxKXBPayloadSink::reserve(std::uint64_t bytes) {
  flush();
  const size_t wanted = static_cast<size_t>(std::min<std::uint64_t>(bytes, kMaxBlockBytes));
  std::string* last = !m_pieces.empty() && !m_pieces.back().bytes ? &m_pieces.back().owned : nullptr;
  if (last && last->capacity() - last->size() >= wanted) return;
  if (!last || !last->empty()) {
    m_pieces.emplace_back();
    last = &m_pieces.back().owned;
  }
  last->reserve(wanted);
}

void KxKXBPayloadSink::Reset() {
  m_cur = m_start;
  m_offset = 0;
  // The usual case, a small payload in one block, keeps that block without touching the list.
  if (m_pieces.size() == 1 && !m_pieces.front().bytes && m_pieces.front().owned.capacity() <= kKeptSinkBytes) {
    m_pieces.front().owned.clear();
    return;
  }
  std::string kept;
  if (!m_pieces.empty() && !m_pieces.front().bytes && m_pieces.front().owned.capacity() <= kKeptSinkBytes) {
    kept = std::move(m_pieces.front().owned);
    kept.clear();
  }
  m_pieces.clear();
  if (kept.capacity() > 0) {
    m_pieces.emplace_back();
    m_pieces.back().owned = std::move(kept);
  }
}

std::uint64_t KxKXBPayloadSink::Written() {
  // The bytes still in the buffer are counted where they lie: most payloads never leave it
  // before they are moved on.
  if (!hasRoom()) return static_cast<std::uint64_t>(m_offset);
  return static_cast<std::uint64_t>(m_offset) + static_cast<std::uint64_t>(m_cur - m_start);
}

const std::string& KxKXBPayloadSink::bytes() {
  flush();
  if (m_pieces.size() != 1 || m_pieces.front().bytes) {
    std::string all;
    all.reserve(static_cast<size_t>(m_offset));
    for (const Piece& piece : m_pieces) {
      if (piece.bytes) {
        all.append(reinterpret_cast<const char*>(piece.bytes), piece.size);
      } else {
        all += piece.owned;
      }
    }
    m_pieces.clear();
    m_pieces.emplace_back();
    m_pieces.back().owned = std::move(all);
  }
  return m_pieces.front().owned;
}

void KxKXBPayloadSink::Append(Piece&& piece) {
  flush();
  m_offset += int64_t(piece.bytes ? piece.size : piece.owned.size());
  m_pieces.push_back(std::move(piece));
}

void KxKXBPayloadSink::Hold(const void* block, size_t n) {
  if (n == 0) return;
  Piece held;
  held.bytes = static_cast<const unsigned char*>(block);
  held.size = n;
  Append(std::move(held));
}

bool KxKXBPayloadSink::MoveTo(KxPlatform::kxostream& out) {
  if (&out == this) return false;
  // A payload that never left the buffer (nearly every one: a record of a few hundred bytes)
  // goes out in one write from there, not first into a block of its own.
  if (m_offset == 0 && hasRoom()) {
    const size_t n = size_t(m_cur - m_start);
    const bool ok = n == 0 || out.write(m_start, n) == n;
    Reset();
    return ok;
  }
  flush();
  // The exact class is tested first, as in KxKXBLoanedBytes: the cast's search of the class tree
  // showed in every record.
  auto* sink = typeid(out) == typeid(KxKXBPayloadSink) ? static_cast<KxKXBPayloadSink*>(&out)
                                                       : dynamic_cast<KxKXBPayloadSink*>(&out);
  // A string stream then grows once for the whole payload.
  if (!sink) out.reserve(static_cast<std::uint64_t>(m_offset));
  bool ok = true;
  for (Piece& piece : m_pieces) {
    if (sink && (piece.bytes || piece.owned.size() >= kMovedBytes)) {
      sink->Append(std::move(piece));
    } else if (piece.bytes) {
      ok = out.write(piece.bytes, piece.size) == piece.size && ok;
    } else {
      ok = out.write(piece.owned) == piece.owned.size() && ok;
    }
  }
  Reset();
  return ok;
}

KxKXBInputLoan::KxKXBInputLoan(const void* bytes, size_t size) : m_stream(InputPool::Take()) {
  // Opening resets the stream first.
  if (size > 0)
    m_stream->open(bytes, size, false);
  else
    m_stream->reset();
}

KxKXBInputLoan::~KxKXBInputLoan() {
  m_stream->reset();
  InputPool::Give(m_stream);
}

KxKXBOutputLoan::KxKXBOutputLoan() : m_stream(OutputPool::Take()) { m_stream->Reset(); }

KxKXBOutputLoan::~KxKXBOutputLoan() {
  m_stream->Reset();
  OutputPool::Give(m_stream);
}

size_t KxKXBWriteLasting(KxPlatform::kxostream& out, const void* block, size_t n) {
  auto* sink = n >= kMovedBytes ? dynamic_cast<KxKXBPayloadSink*>(&out) : nullptr;
  if (!sink) return out.write(block, n);
  sink->Hold(block, n);
  return n;
}

}  // namespace KxSystem
