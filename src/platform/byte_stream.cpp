/*
 * Reads and writes bytes through a buffer window: m_start and m_end bound it, m_cur is the next
 * byte, and m_offset is the stream position of m_start. Reading uses what the window holds and
 * calls fill() once m_cur reaches m_end; lines, tokens and numbers are built on that. Writing
 * copies into the window and calls flush() when it is full. The base versions of fill(),
 * OpenSource() and OpenTarget() refuse, so real input and output depend on other versions of them.
 * Numbers are converted without regard to the process locale.
 */
#include "platform/byte_stream.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace KxPlatform {

namespace {

constexpr size_t kTokenScratch = 65537;  // a token of up to 65535 bytes plus its terminator
constexpr size_t kCopyChunk = 4096;

// The blank and the codes 9 to 13: tab, LF, VT, FF and CR.
bool IsTokenSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Bytes a line keeps: every byte from the blank up, and the tab.
bool IsLineByte(unsigned char c) { return c >= 32 || c == '\t'; }

// The first byte of [p, end) that a line does not keep (its end, or a control byte to drop);
// end when there is none. Sixteen bytes a step where SSE2 is there: lines are long runs of
// kept bytes, and a byte at a time is most of what reading a line costs. With kNoteTab, *tab
// tells whether the bytes before the stop hold a tab, which costs the scan one mask a step.
template <bool kNoteTab>
const unsigned char* ScanLine(const unsigned char* p, const unsigned char* end, bool* tab) {
  unsigned tabs = 0;
#ifdef __SSE2__
  // SSE2 has an unsigned byte maximum but no unsigned byte comparison, hence the test through the
  // maximum: 65 stays 65 and is kept, while 10 becomes 32 and differs.
  const __m128i blank = _mm_set1_epi8(32), tabByte = _mm_set1_epi8('\t');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i isTab = _mm_cmpeq_epi8(v, tabByte);
    // A byte is kept when it equals its maximum with 32 (unsigned), or is a tab.
    const __m128i kept = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, blank), v), isTab);
    // One bit per byte that is not kept, the first byte lowest: an LF at index 5 alone gives
    // 0x0020, and counting trailing zeros gives back 5.
    const unsigned stops = ~unsigned(_mm_movemask_epi8(kept)) & 0xFFFFu;
    if (kNoteTab) {
      const unsigned here = unsigned(_mm_movemask_epi8(isTab));
      // Tabs behind the stop belong to the next line and must not count. The lowest stop bit minus
      // one masks the bytes before it: 0x0020 gives 0x001F, indexes 0 to 4.
      if (stops) {
        *tab = tabs != 0 || (here & ((stops & (0u - stops)) - 1)) != 0;
        return p + __builtin_ctz(stops);
      }
      tabs |= here;
    } else if (stops) {
      return p + __builtin_ctz(stops);
    }
  }
#endif
  // Takes the last bytes, fewer than 16, which a vector load would overrun, or the whole range
  // where SSE2 is missing.
  while (p != end && IsLineByte(*p)) {
    if (kNoteTab) tabs |= *p == '\t';
    ++p;
  }
  if (kNoteTab) *tab = tabs != 0;
  return p;
}

// The null is harmless because tab is written only when kNoteTab is set.
const unsigned char* FindLineStop(const unsigned char* p, const unsigned char* end) {
  return ScanLine<false>(p, end, nullptr);
}

}  // namespace

const char* KxFindLineStop(const char* p, const char* end) {
  return reinterpret_cast<const char*>(
      FindLineStop(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end)));
}

namespace {

// Numbers never depend on the process locale: text is read in the C locale.
locale_t CLocale() {
  // Made once on first use and kept for the life of the process.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
  return loc;
}

// Longest numeric prefix as a double, as atof does; 0 on a range error.
double TextToDouble(const char* text) {
  // strtod_l sets errno on a range error but does not clear it on success, so an older ERANGE
  // would turn a good number into 0.
  errno = 0;
  double v = strtod_l(text, nullptr, CLocale());
  if (errno == ERANGE) return 0.0;
  return v;
}

// Longest decimal prefix as a 32-bit integer, as atoi and atol do on a platform whose long has
// 32 bits; a value outside that range is a range error and gives 0.
int32_t TextToInt32(const char* text) {
  const char* p = text;
  bool negative = false;
  // The sign is consumed here; no blank is skipped, so text that starts with one gives 0.
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // One more than the maximum is let through so that -2147483648 can still be read. Testing
    // after each digit also keeps v far from 64-bit overflow, however long the text is.
    if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return 0;
  }
  if (negative) v = -v;
  // Here 2147483648 without a minus sign is refused.
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return 0;
  return int32_t(v);
}

}  // namespace

// ---- kxstream ----

kxstream::kxstream()
    : m_cur(m_buffer),
      m_start(m_buffer),
      m_end(m_buffer),
      m_gcount(0),
      m_offset(0),
      m_size(0),
      m_sizeKnown(false),
      m_eof(true) {}

kxstream::kxstream(const kxstream& other)
    : m_gcount(other.m_gcount),
      m_offset(other.m_offset),
      m_size(other.m_size),
      m_sizeKnown(other.m_sizeKnown),
      m_eof(other.m_eof) {
  std::memcpy(m_buffer, other.m_buffer, kKxStreamBufferSize);
  // A window in the other stream's own buffer is rebuilt by offsets, since copied pointers would
  // still lead into that stream. A window over outside memory is shared as it stands, so that
  // memory must outlive both streams.
  if (other.m_start == other.m_buffer) {
    m_start = m_buffer;
    m_cur = m_buffer + (other.m_cur - other.m_buffer);
    m_end = m_buffer + (other.m_end - other.m_buffer);
  } else {
    m_start = other.m_start;
    m_cur = other.m_cur;
    m_end = other.m_end;
  }
}

kxstream::~kxstream() {
  m_cur = nullptr;
  m_end = nullptr;
}

bool kxstream::seek(int64_t) { return false; }
int64_t kxstream::size() { return 0; }
// With m_offset 8192 and m_cur ten bytes past m_start, the position is 8202.
int64_t kxstream::tell() { return m_offset + (m_cur - m_start); }

// ---- kxistream ----

bool kxistream::OpenSource(const char*) { return false; }
bool kxistream::CloseSource() { return true; }
// A version that returns true must leave at least one byte at m_cur: get() and peek() read it
// without a further test.
bool kxistream::fill() { return false; }

// Leaves an empty window, so the next read goes straight to fill().
void kxistream::resetInput() {
  m_cur = m_end = m_start = m_buffer;
  m_offset = 0;
  m_size = 0;
  m_sizeKnown = false;
  m_eof = true;
}

// If the old source cannot be closed, its window and position stay as they were. Once it is
// closed, a failed open leaves an empty stream at its end.
bool kxistream::open(const char* name) {
  if (!CloseSource()) return false;
  resetInput();
  bool ok = OpenSource(name);
  m_eof = !ok;
  return ok;
}

bool kxistream::close() {
  bool ok = CloseSource();
  if (ok) resetInput();
  return ok;
}

// Copies what the window holds, then refills until n bytes are there or the source ends; a short
// count means the end. With 10 bytes in the window and n = 25 it takes 10, refills and takes up to
// 15 more.
size_t kxistream::read(void* dst, size_t n) {
  m_gcount = 0;
  if (n == 0 || dst == nullptr) return 0;
  unsigned char* out = static_cast<unsigned char*>(dst);
  size_t done = 0;
  for (;;) {
    size_t avail = size_t(m_end - m_cur);
    size_t take = avail < n - done ? avail : n - done;
    std::memcpy(out + done, m_cur, take);
    m_cur += take;
    done += take;
    // The count is tested first, so a request the window can satisfy causes no refill.
    if (done == n || !fill()) break;
  }
  m_gcount = done;
  return done;
}

// The string grows as bytes arrive, so a huge n from a damaged length does not allocate that much
// in advance.
size_t kxistream::read(std::string& dst, size_t n) {
  dst.clear();
  m_gcount = 0;
  size_t done = 0;
  while (done < n) {
    if (m_cur == m_end && !fill()) break;
    size_t avail = size_t(m_end - m_cur);
    size_t take = avail < n - done ? avail : n - done;
    dst.append(reinterpret_cast<const char*>(m_cur), take);
    m_cur += take;
    done += take;
  }
  m_gcount = done;
  return done;
}

// On an early end the result is false, but the bytes up to there are consumed.
bool kxistream::skip(int64_t n) {
  if (n < 0) return false;
  uint64_t left = uint64_t(n);
  while (left > 0) {
    if (m_cur == m_end && !fill()) return false;
    uint64_t avail = uint64_t(m_end - m_cur);
    uint64_t take = avail < left ? avail : left;
    m_cur += take;
    left -= take;
  }
  return true;
}

// Bytes come back as 0 to 255, which keeps a byte of 255 apart from the -1 for the end.
int kxistream::get() {
  if (m_cur == m_end && !fill()) return -1;
  return *m_cur++;
}

int kxistream::peek() {
  if (m_cur == m_end && !fill()) return -1;
  return *m_cur;
}

// Steps back inside the window when it can, which works even where seek() refuses. With the window
// starting at 4096 and m_cur at 4196, position 4100 is 96 bytes back and needs no seek; 4000 lies
// before the window and does, as does a position ahead.
bool kxistream::backTo(int64_t position) {
  const int64_t back = tell() - position;
  if (back >= 0 && back <= m_cur - m_start) {
    m_cur -= back;
    return true;
  }
  return seek(position);
}

// After a CR: swallow every following CR and at most one LF, refilling as needed.
void kxistream::skipAfterCR() {
  // CR CR LF thus ends one line, not two. A second LF is left in place and makes an empty line.
  for (;;) {
    if (m_cur == m_end && !fill()) return;
    if (*m_cur == '\r') {
      ++m_cur;
      continue;
    }
    if (*m_cur == '\n') ++m_cur;
    return;
  }
}

bool kxistream::getline(std::string& line) {
  line.clear();
  return appendline(line);
}

bool kxistream::appendline(std::string& out) {
  bool over;
  return appendline(out, SIZE_MAX, over);
}

// Appends to out without clearing it. False means that no byte was left at the start; an empty
// line gives true. The limit spans refills: with limit 5 and runs of 3 and 4 bytes, 3 and then 2
// are kept and over becomes true. A line of exactly limit bytes does not set it.
bool kxistream::appendline(std::string& out, size_t limit, bool& over) {
  over = false;
  if (m_cur == m_end && !fill()) return false;
  for (;;) {
    unsigned char* stop = const_cast<unsigned char*>(FindLineStop(m_cur, m_end));
    const size_t run = size_t(stop - m_cur);
    // Once over is set, the rest of the line is still scanned, so the next call starts at the next
    // line.
    if (!over) {
      // A longer line keeps its first limit bytes, by which a caller can still tell its kind.
      const size_t kept = run > limit ? limit : run;
      out.append(reinterpret_cast<const char*>(m_cur), kept);
      limit -= kept;
      over = kept < run;
    }
    m_cur = stop;
    if (m_cur == m_end) {
      // The source ended without a line end; what was gathered still counts as a line.
      if (!fill()) return true;
      continue;
    }
    const unsigned char c = *m_cur++;
    if (c == '\n') return true;
    if (c == '\r') {
      skipAfterCR();
      return true;
    }
    // any other control byte is dropped
  }
}

// size includes the terminating zero, so at most size - 1 bytes of the line are stored.
bool kxistream::getline(char* buffer, size_t size) {
  if (size == 0 || buffer == nullptr) return false;
  if (m_cur == m_end && !fill()) {
    buffer[0] = 0;
    return false;
  }
  size_t stored = 0;
  for (;;) {
    if (m_cur == m_end && !fill()) break;
    // A run of kept bytes is copied at once.
    unsigned char* run = m_cur;
    m_cur = const_cast<unsigned char*>(FindLineStop(m_cur, m_end));
    const size_t length = size_t(m_cur - run);
    if (length > size - 1 - stored) {
      // The line does not fit: what fits is kept, the rest of the line skipped.
      const size_t room = size - 1 - stored;
      std::memcpy(buffer + stored, run, room);
      stored += room;
      // The byte at run + room is known to be a kept byte, not a line end, so it can be stepped
      // over. For size 5 and "abcdefg", "abcd" is stored, "e" is stepped over and skipline() drops
      // "fg" with the line end.
      m_cur = run + room + 1;
      skipline();
      break;
    }
    std::memcpy(buffer + stored, run, length);
    stored += length;
    if (m_cur == m_end) continue;
    const unsigned char c = *m_cur++;
    if (c == '\n') break;
    if (c == '\r') {
      skipAfterCR();
      break;
    }
    // any other control byte is dropped
  }
  buffer[stored] = 0;
  return true;
}

bool kxistream::getline(const char*& text, size_t& length, char* scratch, size_t size) {
  bool hasTab;
  return getline(text, length, scratch, size, hasTab);
}

// Avoids a copy when the whole line lies in the window: text then points into the stream's memory,
// has no terminating zero and holds only until the stream is used again. Otherwise the line is
// copied to scratch. Callers must go by length in both cases.
bool kxistream::getline(const char*& text, size_t& length, char* scratch, size_t size, bool& hasTab) {
  if (size != 0 && scratch != nullptr && (m_cur != m_end || fill())) {
    const unsigned char* stop = ScanLine<true>(m_cur, m_end, &hasTab);
    // The line's end must be seen within the buffer: after a CR that means a byte other than
    // CR, so that stepping over the line end needs no refill, which would move the bytes.
    const unsigned char* after = stop;
    if (stop != m_end && *stop == '\r')
      while (after != m_end && *after == '\r') ++after;
    // A line too long for scratch is left to the copying path, so both paths cut at the same
    // length. So is a line with another control byte, which has to be dropped from the text.
    if (stop != m_end && after != m_end && (*stop == '\n' || *stop == '\r') && size_t(stop - m_cur) < size) {
      text = reinterpret_cast<const char*>(m_cur);
      length = size_t(stop - m_cur);
      m_cur = const_cast<unsigned char*>(stop) + 1;
      if (*stop == '\r') skipAfterCR();
      return true;
    }
  }
  // Nothing has been consumed yet, so the copying path starts at the beginning of the line.
  const bool read = getline(scratch, size);
  text = scratch;
  // Zero bytes are control bytes and were dropped, so strlen gives the full stored length.
  length = read ? std::strlen(scratch) : 0;
  hasTab = std::memchr(scratch, '\t', length) != nullptr;
  return read;
}

// False only if no byte was left at the call; a last line without a line end gives true.
bool kxistream::skipline() {
  if (m_cur == m_end && !fill()) return false;
  for (;;) {
    while (m_cur != m_end) {
      unsigned char c = *m_cur++;
      if (c == '\n') return true;
      if (c == '\r') {
        skipAfterCR();
        return true;
      }
    }
    if (!fill()) return true;
  }
}

// Reads up to one separator and consumes it. Leading separators are not skipped, so two blanks in
// a row yield an empty token, with true as the result. Control bytes that are not separators are
// dropped.
bool kxistream::ReadToken(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  if (m_cur == m_end && !fill()) {
    buffer[0] = 0;
    return false;
  }
  size_t stored = 0;
  for (;;) {
    if (m_cur == m_end && !fill()) break;
    unsigned char c = *m_cur++;
    if (IsTokenSpace(c)) break;
    if (c < 33) continue;
    // The separator is tested earlier, so a token of exactly size - 1 bytes is not cut and the
    // rest of its line survives.
    if (stored == size - 1) {
      skipline();  // the token is cut; what is left of its line goes with it
      break;
    }
    buffer[stored++] = char(c);
  }
  buffer[stored] = 0;
  return true;
}

bool kxistream::readNumberToken(char* scratch) {
  return ReadToken(scratch, kTokenScratch - 1);
}

// The end of the input, an empty token and text that is not a number all give 0; v is overwritten
// in each case.
kxistream& kxistream::operator>>(double& v) {
  std::unique_ptr<char[]> scratch(new char[kTokenScratch]);
  v = readNumberToken(scratch.get()) ? TextToDouble(scratch.get()) : 0.0;
  return *this;
}

kxistream& kxistream::operator>>(float& v) {
  std::unique_ptr<char[]> scratch(new char[kTokenScratch]);
  v = readNumberToken(scratch.get()) ? float(TextToDouble(scratch.get())) : 0.0f;
  return *this;
}

// The range is that of 32 bits even where long is wider: 3000000000 gives 0.
kxistream& kxistream::operator>>(long& v) {
  std::unique_ptr<char[]> scratch(new char[kTokenScratch]);
  v = readNumberToken(scratch.get()) ? TextToInt32(scratch.get()) : 0;
  return *this;
}

kxistream& kxistream::operator>>(int& v) {
  std::unique_ptr<char[]> scratch(new char[kTokenScratch]);
  v = readNumberToken(scratch.get()) ? TextToInt32(scratch.get()) : 0;
  return *this;
}

// Only the low 16 bits are kept: 70000 gives 4464.
kxistream& kxistream::operator>>(short& v) {
  std::unique_ptr<char[]> scratch(new char[kTokenScratch]);
  v = readNumberToken(scratch.get()) ? short(TextToInt32(scratch.get())) : short(0);
  return *this;
}

// Goes through the signed conversion: -1 gives 4294967295, and text above 2147483647 gives 0.
kxistream& kxistream::operator>>(unsigned long& v) {
  std::unique_ptr<char[]> scratch(new char[kTokenScratch]);
  v = readNumberToken(scratch.get()) ? uint32_t(TextToInt32(scratch.get())) : 0u;
  return *this;
}

kxistream& kxistream::operator>>(unsigned int& v) {
  std::unique_ptr<char[]> scratch(new char[kTokenScratch]);
  v = readNumberToken(scratch.get()) ? uint32_t(TextToInt32(scratch.get())) : 0u;
  return *this;
}

kxistream& kxistream::operator>>(unsigned short& v) {
  std::unique_ptr<char[]> scratch(new char[kTokenScratch]);
  v = readNumberToken(scratch.get()) ? static_cast<unsigned short>(TextToInt32(scratch.get()))
                                     : static_cast<unsigned short>(0);
  return *this;
}

// Takes everything up to the end of the source, blanks and line ends included, not one token.
kxistream& kxistream::operator>>(std::string& v) {
  v.clear();
  m_gcount = 0;
  uint64_t total = 0;
  for (;;) {
    if (m_cur == m_end && !fill()) break;
    v.append(reinterpret_cast<const char*>(m_cur), size_t(m_end - m_cur));
    total += uint64_t(m_end - m_cur);
    m_cur = m_end;
  }
  m_gcount = total;
  return *this;
}

// The end reads as 255, the same as a real byte of that value; a caller that must tell them apart
// needs get().
kxistream& kxistream::operator>>(char& v) {
  int c = get();
  v = char(c < 0 ? 255 : c);
  return *this;
}

kxistream& kxistream::operator>>(signed char& v) {
  int c = get();
  v = static_cast<signed char>(c < 0 ? 255 : c);
  return *this;
}

kxistream& kxistream::operator>>(unsigned char& v) {
  int c = get();
  v = static_cast<unsigned char>(c < 0 ? 255 : c);
  return *this;
}

// Consumes one byte: any byte but '0' is true, and the end of the input is false.
kxistream& kxistream::operator>>(bool& v) {
  int c = get();
  v = c >= 0 && c != '0';
  return *this;
}

kxistream& kxistream::operator>>(Manipulator m) { return m(*this); }

kxistream& kxistream::operator>>(BaseManipulator m) {
  m(*this);
  return *this;
}

kxistream& kxistream::operator>>(kxostream& out) {
  out << *this;
  return *this;
}

// ---- kxostream ----

kxostream::kxostream() {
  // The base constructor sets m_eof, which on an output stream stands for a target that takes no
  // more bytes.
  m_eof = false;
  restoreRoom();
}

kxostream::~kxostream() = default;

bool kxostream::OpenTarget(const char*) { return false; }
void kxostream::CloseTarget() {}

// This version stores the bytes nowhere: it adds them to m_offset and reuses the window. tell()
// gives the same position before and after, since what m_cur loses m_offset gains.
bool kxostream::flush() {
  if (!hasRoom()) {
    m_eof = true;
    return false;
  }
  m_offset += m_cur - m_start;
  m_cur = m_start;
  return true;
}

void kxostream::resetOutput() {
  m_cur = m_end = m_start = m_buffer;
  m_offset = 0;
  m_size = 0;
  m_sizeKnown = false;
  m_eof = true;
}

// Pending bytes are flushed before the old target is closed, or they would be lost. If the new
// target fails to open, the stream stays closed with an empty window and m_eof set.
bool kxostream::open(const char* name) {
  flush();
  CloseTarget();
  resetOutput();
  if (!OpenTarget(name)) return false;
  m_eof = false;
  restoreRoom();
  return true;
}

void kxostream::close() {
  flush();
  CloseTarget();
  resetOutput();
}

// A byte that finds no room is dropped without a result; m_eof is what the base flush() sets then.
void kxostream::put(unsigned char c) {
  if (m_cur == m_end && !flush()) return;
  *m_cur++ = c;
}

size_t kxostream::write(const void* p, size_t n) {
  if (p == nullptr) return 0;
  if (m_cur == m_end && !flush()) return 0;
  const unsigned char* src = static_cast<const unsigned char*>(p);
  // A block that fits exactly stays in the window, and the next call flushes it.
  if (n > size_t(m_end - m_cur)) return writeBlock(src, n);
  std::memcpy(m_cur, src, n);
  m_cur += n;
  m_gcount = n;
  return n;
}

void kxostream::reserve(uint64_t) {}

// Fills the window and flushes it in turn. With 10 bytes of room in a window of 100, a block of
// 250 goes as 10, 100 and 100, and the last 40 stay buffered. A failed flush returns 0, though
// m_gcount holds the bytes copied so far.
size_t kxostream::writeBlock(const unsigned char* src, size_t n) {
  m_gcount = 0;
  size_t left = n;
  while (left > size_t(m_end - m_cur)) {
    size_t room = size_t(m_end - m_cur);
    std::memcpy(m_cur, src, room);
    m_cur += room;
    src += room;
    left -= room;
    m_gcount += room;
    if (!flush()) return 0;
  }
  std::memcpy(m_cur, src, left);
  m_cur += left;
  m_gcount = n;
  return n;
}

// Stops at the first failed flush, so part of the text may already be written; m_gcount is not
// changed.
void kxostream::putText(const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (m_cur == m_end && !flush()) return;
    *m_cur++ = static_cast<unsigned char>(text[i]);
  }
}

namespace {

// to_chars writes no terminating zero, so the length comes from its end pointer.
template <typename T>
size_t FormatInteger(char* buf, size_t cap, T v) {
  return size_t(std::to_chars(buf, buf + cap, v).ptr - buf);
}

// "%f": fixed notation with six decimals, independent of the locale.
size_t FormatFixed(char* buf, size_t cap, double v) {
  return size_t(std::to_chars(buf, buf + cap, v, std::chars_format::fixed, 6).ptr - buf);
}

}  // namespace

// The character types are left out on purpose of format: they are written below as one raw byte,
// not as digits.
#define KX_WRITE_INTEGER(T)                          \
  kxostream& kxostream::operator<<(T v) {            \
    char buf[1024];                                  \
    putText(buf, FormatInteger(buf, sizeof buf, v)); \
    return *this;                                    \
  }

KX_WRITE_INTEGER(unsigned long long)
KX_WRITE_INTEGER(unsigned long)
KX_WRITE_INTEGER(long)
KX_WRITE_INTEGER(unsigned int)
KX_WRITE_INTEGER(int)
KX_WRITE_INTEGER(unsigned short)
KX_WRITE_INTEGER(short)
#undef KX_WRITE_INTEGER

kxostream& kxostream::operator<<(double v) {
  // The largest double needs 309 digits, a point, six decimals and perhaps a sign, 317 bytes in
  // all, so the buffer is long enough. 1.5 becomes 1.500000.
  char buf[1024];
  putText(buf, FormatFixed(buf, sizeof buf, v));
  return *this;
}

kxostream& kxostream::operator<<(float v) {
  char buf[1024];
  putText(buf, FormatFixed(buf, sizeof buf, double(v)));
  return *this;
}

kxostream& kxostream::operator<<(char v) {
  put(static_cast<unsigned char>(v));
  return *this;
}

kxostream& kxostream::operator<<(signed char v) {
  put(static_cast<unsigned char>(v));
  return *this;
}

kxostream& kxostream::operator<<(unsigned char v) {
  put(v);
  return *this;
}

kxostream& kxostream::operator<<(bool v) {
  // Writes the digit that the bool reader expects: '0' for false, '1' for true.
  put(static_cast<unsigned char>('0' + (v ? 1 : 0)));
  return *this;
}

// Stops at the first zero byte, as a C string would: five bytes with a zero in third place write
// two. Binary data has to go through write().
kxostream& kxostream::operator<<(const std::string& v) {
  size_t n = v.size();
  const void* zero = std::memchr(v.data(), 0, n);
  if (zero) n = size_t(static_cast<const char*>(zero) - v.data());
  write(v.data(), n);
  return *this;
}

kxostream& kxostream::operator<<(const char* v) {
  // A null pointer writes nothing.
  if (v) write(v, std::strlen(v));
  return *this;
}

kxostream& kxostream::operator<<(const signed char* v) {
  return *this << reinterpret_cast<const char*>(v);
}

kxostream& kxostream::operator<<(const unsigned char* v) {
  return *this << reinterpret_cast<const char*>(v);
}

kxostream& kxostream::operator<<(Manipulator m) { return m(*this); }

kxostream& kxostream::operator<<(BaseManipulator m) {
  m(*this);
  return *this;
}

kxostream& kxostream::operator<<(kxistream& in) {
  unsigned char chunk[kCopyChunk];
  // The result of write() is not looked at; a failed output ends the loop through m_eof, and the
  // chunk already read from the input is not put back.
  while (!in.eof() && !m_eof) {
    size_t n = in.read(chunk, sizeof chunk);
    if (n == 0) break;
    write(chunk, n);
  }
  return *this;
}

// Flushes after every line, which costs a flush() call each time; a plain '\n' leaves the bytes
// buffered.
kxostream& kxendl(kxostream& s) {
  s.put('\n');
  s.flush();
  return s;
}

kxostream& kxends(kxostream& s) {
  s.put(0);
  return s;
}

kxostream& kxflush(kxostream& s) {
  s.flush();
  return s;
}

}  // namespace KxPlatform
