#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/page_prefault.h"

namespace KxPlatform {

namespace {

// Smaller strings come cheaply from the heap; a block above the upper size is not held on to.
constexpr size_t kSpareFrom = size_t(64) << 10;
constexpr size_t kSpareUpTo = size_t(64) << 20;
// Past one stream buffer a string grows eight-fold, past a megabyte four-fold, past the spare
// block's upper size two-fold again, so that its address space stays within a small multiple.
constexpr size_t kFourFoldFrom = size_t(1) << 20;
// A smaller string asked for a buffer's worth or more is a large output on its way: it starts at
// the eight-fold step it would reach at the next flush anyway, so no block of one buffer's size
// is faulted in, filled and copied on the way there.
constexpr size_t kFirstLargeCapacity = 8 * kSpareFrom;

// Set when the thread's spare block is gone at thread exit, for streams destroyed after it.
thread_local bool t_spareGone = false;

struct SpareBlock {
  std::string bytes;
  ~SpareBlock() { t_spareGone = true; }
};

std::string* Spare() {
  if (t_spareGone) return nullptr;
  thread_local SpareBlock spare;
  return &spare.bytes;
}

// Moves what the string holds into the thread's spare block and takes the block, when that holds
// wanted bytes and is worth taking.
bool TakeSpare(std::string& bytes, size_t wanted) {
  std::string* spare = Spare();
  if (!spare || wanted < kSpareFrom || spare->capacity() < wanted) return false;
  spare->assign(bytes);
  bytes.swap(*spare);
  std::string().swap(*spare);
  return true;
}

thread_local bool t_idleStreamGone = false;

struct IdleStream {
  void* block = nullptr;
  ~IdleStream() {
    ::operator delete(block);
    block = nullptr;
    t_idleStreamGone = true;
  }
};

IdleStream* Idle() {
  if (t_idleStreamGone) return nullptr;
  thread_local IdleStream idle;
  return &idle;
}

}  // namespace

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

void* kxosstream::operator new(size_t size) {
  IdleStream* idle = size == sizeof(kxosstream) ? Idle() : nullptr;
  if (idle && idle->block) return std::exchange(idle->block, nullptr);
  // The buffer of a fresh block is written page by page as output arrives.
  void* block = ::operator new(size);
  KxPrefaultForWrite(block, size);
  return block;
}

void kxosstream::operator delete(void* block, size_t size) {
  IdleStream* idle = size == sizeof(kxosstream) ? Idle() : nullptr;
  if (idle && !idle->block) {
    idle->block = block;
    return;
  }
  ::operator delete(block);
}

kxosstream::~kxosstream() { KxKeepSpareStreamBlock(m_string); }

bool kxosstream::flush() {
  if (!hasRoom()) return false;
  size_t n = size_t(m_cur - m_start);
  KxGrowStreamBytes(m_string, m_string.size() + n);
  KxPrefaultForWrite(&m_string[0] + m_string.size(), n);
  m_string.append(reinterpret_cast<const char*>(m_start), n);
  m_offset += int64_t(n);
  m_cur = m_start;
  return true;
}

void kxosstream::reserve(uint64_t bytes) {
  // Bytes that fit in the buffer need no room in the string yet: growing it ahead of them would
  // walk a small string through every doubling, each on memory not touched before.
  if (bytes <= uint64_t(m_end - m_cur)) return;
  KxReserveStreamBytes(m_string, size_t(m_cur - m_start), bytes);
}

size_t kxosstream::writeBlock(const unsigned char* src, size_t n) {
  if (n < kKxStreamBufferSize) return kxostream::writeBlock(src, n);
  if (!flush()) return 0;
  KxAppendStreamBlock(m_string, src, n);
  m_offset += int64_t(n);
  m_gcount = n;
  return n;
}

bool kxosstream::OpenTarget(const char*) { return true; }

void kxosstream::ReleaseString() {
  m_offset += m_cur - m_start;
  m_cur = m_start;
  KxKeepSpareStreamBlock(m_string);
}

std::string kxosstream::str() {
  // The buffered bytes go once, into the result, instead of into the string first: for a large
  // output that spares the string's tail pages, for a small one the string altogether.
  const size_t pending = size_t(m_cur - m_start);
  std::string text;
  text.reserve(m_string.size() + pending);
  KxPrefaultForWrite(&text[0], m_string.size() + pending);
  text.append(m_string).append(reinterpret_cast<const char*>(m_start), pending);
  return text;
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
  KxGrowStreamBytes(bytes, bytes.size() + n);
  KxPrefaultForWrite(&bytes[0] + bytes.size(), n);
  bytes.append(static_cast<const char*>(block), n);
}

void KxReserveStreamBytes(std::string& bytes, size_t pending, uint64_t more) {
  const uint64_t room = uint64_t(bytes.max_size() - bytes.size());
  if (more > room || pending > room - more) return;
  const size_t wanted = bytes.size() + pending + size_t(more);
  KxGrowStreamBytes(bytes, wanted);
}

void KxGrowStreamBytes(std::string& bytes, size_t wanted) {
  // A smaller request than the capacity would shrink the string before C++20.
  if (wanted <= bytes.capacity() || TakeSpare(bytes, wanted)) return;
  const size_t capacity = bytes.capacity();
  if (capacity < kSpareFrom) {
    bytes.reserve(std::max(wanted, wanted >= kSpareFrom ? kFirstLargeCapacity : 2 * capacity));
    return;
  }
  const size_t factor = capacity < kFourFoldFrom ? 8 : capacity < kSpareUpTo ? 4 : 2;
  const size_t grown = capacity > bytes.max_size() / factor ? bytes.max_size() : capacity * factor;
  bytes.reserve(std::max(wanted, grown));
}

void KxHoldStreamBytes(std::string& bytes, size_t wanted) {
  if (wanted <= bytes.capacity() || TakeSpare(bytes, wanted)) return;
  bytes.reserve(wanted);
}

void KxKeepSpareStreamBlock(std::string& bytes) {
  std::string* spare = Spare();
  if (spare && bytes.capacity() >= kSpareFrom && bytes.capacity() <= kSpareUpTo &&
      bytes.capacity() > spare->capacity()) {
    bytes.clear();
    bytes.swap(*spare);
  }
  std::string().swap(bytes);
}

}  // namespace KxPlatform
