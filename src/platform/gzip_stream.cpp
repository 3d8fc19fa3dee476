/*
 * Reads and writes gzip data, leaving the deflate coding and checksums to zlib while headers and
 * trailers are handled here. Reading is driven by fill(), which starts the decompressor on first
 * use and calls decompressBlock() until bytes arrive or the data end; lookForMember() decides what
 * follows at each member boundary. Writing is driven by flush(), which compresses full buffers
 * into an output block, and by finish(), which drains the compressor and adds the trailer. Each
 * stream keeps its zlib state, running CRC and failure flag in its State.
 */
#include "platform/gzip_stream.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "platform/io_error.h"
#include "platform/standard_streams.h"

namespace KxPlatform {

namespace {

constexpr size_t kBlock = 16384;

// A reader leaves kWorking for kDataEnd when no input is left where a member could begin, or for
// kCorrupt through fail(); a writer leaves it for kWriteFailed.
enum Status { kWorking = 0, kDataEnd = 1, kWriteFailed = -1, kCorrupt = -3 };

void Report(const char* what, const z_stream& zs) {
  if (zs.msg)
    kxerr << what << ": " << zs.msg << kxendl;
  else
    kxerr << what << kxendl;
}

// Lowest byte first whatever the host's byte order, as gzip stores its trailer: 0x352441c2 becomes
// c2 41 24 35.
void PutLE32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

struct kxigzstream::State {
  z_stream zs;
  int status = kWorking;
  // Set when NextByte() runs dry inside a header or trailer, so it marks a cut-off member, not an
  // ordinary end.
  bool endOfInput = false;
  bool initialised = false;
  bool started = false;
  unsigned char* input = new unsigned char[kBlock];
  // Once set, the rest of the input is copied through, even if gzip data follow further on, until
  // start() clears it.
  bool transparent = false;
  uint32_t crc = 0;
  uint32_t memberLength = 0;  // uncompressed bytes of the current member, modulo 2^32
  bool failed = false;
  std::string reason;

  // Null allocator fields make zlib use its own, and a null msg tells Report() there is no text
  // yet.
  State() { std::memset(&zs, 0, sizeof zs); }
  ~State() { delete[] input; }
};

struct kxogzstream::State {
  z_stream zs;
  int status = kWorking;
  bool initialised = false;
  // Stays set after finish(), unlike initialised, so a later flush() is refused instead of
  // beginning a second member.
  bool started = false;
  unsigned char* output = new unsigned char[kBlock];
  int headerLength = 0;
  uint32_t crc = 0;
  bool failed = false;

  State() { std::memset(&zs, 0, sizeof zs); }
  ~State() { delete[] output; }
};

// ---- reader ----

namespace {

// Refills the reader's input block from the inner stream; false when nothing more comes.
bool RefillInput(kxistream* inner, kxigzstream::State& s) {
  if (inner == nullptr || inner->eof()) return false;
  // Overwrites the block from its start, so callers come here only with avail_in at 0.
  size_t n = inner->read(s.input, kBlock);
  if (n == 0) return false;
  s.zs.next_in = s.input;
  s.zs.avail_in = uInt(n);
  return true;
}

// Makes at least want (at most a block) input bytes available when the inner stream has them,
// keeping the bytes not yet consumed; the bytes stay unconsumed, so peeked bytes are given back.
void EnsureInput(kxistream* inner, kxigzstream::State& s, size_t want) {
  if (s.zs.avail_in >= want) return;
  // Leftover bytes move to the front so that reads can append behind them; a magic number split
  // across two reads is then seen whole.
  std::memmove(s.input, s.zs.next_in, s.zs.avail_in);
  s.zs.next_in = s.input;
  while (s.zs.avail_in < want && inner && !inner->eof()) {
    size_t n = inner->read(s.input + s.zs.avail_in, kBlock - s.zs.avail_in);
    if (n == 0) break;
    s.zs.avail_in += uInt(n);
  }
}

int NextByte(kxistream* inner, kxigzstream::State& s) {
  if (s.zs.avail_in == 0 && !RefillInput(inner, s)) {
    s.endOfInput = true;
    return -1;
  }
  --s.zs.avail_in;
  return *s.zs.next_in++;
}

}  // namespace

kxigzstream::kxigzstream(kxistream* inner, bool owns)
    : kxiwrapperstream(inner, owns), m_state(new State) {}

kxigzstream::~kxigzstream() {
  end();
  delete m_state;
  m_state = nullptr;
}

bool kxigzstream::Failed() const { return m_state && m_state->failed; }

const std::string& kxigzstream::FailureReason() const {
  // Static because the caller receives a reference that must outlive the call.
  static const std::string none;
  return m_state ? m_state->reason : none;
}

void kxigzstream::fail(const std::string& reason) {
  m_state->status = kCorrupt;
  m_state->failed = true;
  m_state->reason = reason;
}

void kxigzstream::OnDetach() { end(); }

// Runs on detach, on a backward seek and on destruction; initialised ensures that zlib's memory is
// released once. Clearing started makes the next fill() begin afresh.
void kxigzstream::end() {
  if (!m_state) return;
  if (m_state->initialised && inflateEnd(&m_state->zs) != Z_OK)
    Report("kxigzstream clear error", m_state->zs);
  m_state->initialised = false;
  m_state->started = false;
}

void kxigzstream::start() {
  State& s = *m_state;
  // With nothing to read, started stays false and decompressBlock() returns -1, so empty input
  // ends the stream without counting as failed.
  if (m_inner == nullptr || m_inner->eof()) return;
  s.status = kWorking;
  s.endOfInput = false;
  s.transparent = false;
  s.failed = false;
  s.reason.clear();
  s.crc = 0;
  s.memberLength = 0;
  s.zs.next_in = s.input;
  s.zs.avail_in = 0;
  s.zs.total_in = s.zs.total_out = 0;
  RefillInput(m_inner, s);
  // Negative window bits select raw deflate, so zlib expects no header or trailer of its own.
  int ret = inflateInit2(&s.zs, -15);
  if (ret != Z_OK) {
    Report("kxigzstream init error", s.zs);
    fail("the decompressor could not be set up");
    return;
  }
  s.initialised = true;
  s.started = true;
  lookForMember();
}

// At the start of the data or after a member: another member, the end, or plain bytes.
bool kxigzstream::lookForMember() {
  State& s = *m_state;
  EnsureInput(m_inner, s, 2);
  if (s.zs.avail_in == 0) {
    s.status = kDataEnd;
    return false;
  }
  // These bytes are still unconsumed, so a lone 0x1f, or text after a member, is delivered in
  // full.
  if (s.zs.avail_in < 2 || s.zs.next_in[0] != 0x1f || s.zs.next_in[1] != 0x8b) {
    s.transparent = true;
    return false;
  }
  return readHeader();
}

bool kxigzstream::readHeader() {
  State& s = *m_state;
  s.zs.next_in += 2;
  s.zs.avail_in -= 2;
  int method = NextByte(m_inner, s);
  int flags = NextByte(m_inner, s);
  // A missing method byte implies a missing flags byte, so one test covers both.
  if (flags < 0) {
    fail("unexpected end of data");
    return false;
  }
  if (method != 8 || flags >= 32) {
    fail("header error");
    return false;
  }
  // A missing byte is not tested here: NextByte() records it in endOfInput, which is checked once
  // after all the optional fields.
  for (int i = 0; i < 6; ++i) NextByte(m_inner, s);
  if (flags & 4) {
    int lo = NextByte(m_inner, s), hi = NextByte(m_inner, s);
    long extra = lo < 0 || hi < 0 ? 0 : lo | (hi << 8);
    while (extra-- > 0 && NextByte(m_inner, s) >= 0) {
    }
  }
  // File name (8), then comment (16), in stored order, each ending in a zero byte; the -1 at the
  // end of input also stops the loop.
  for (int bit : {8, 16})
    if (flags & bit) {
      int c;
      do c = NextByte(m_inner, s);
      while (c > 0);
    }
  if (flags & 2) {
    NextByte(m_inner, s);
    NextByte(m_inner, s);
  }
  if (s.endOfInput) {
    fail("unexpected end of data");
    return false;
  }
  s.crc = 0;
  s.memberLength = 0;
  return true;
}

// The stored CRC and length of the member just ended, checked against the bytes delivered.
bool kxigzstream::readTrailer() {
  State& s = *m_state;
  uint32_t stored[2] = {0, 0};
  for (uint32_t& v : stored)
    for (int i = 0; i < 4; ++i) {
      int c = NextByte(m_inner, s);
      if (c < 0) {
        fail("unexpected end of data");
        return false;
      }
      v |= uint32_t(c) << (8 * i);
    }
  if (stored[0] != s.crc) {
    fail("crc error");
    return false;
  }
  if (stored[1] != s.memberLength) {
    fail("length error");
    return false;
  }
  return true;
}

// Bytes decompressed into the start of the buffer (0 when a round produced none), or -1.
long kxigzstream::decompressBlock() {
  State& s = *m_state;
  if (s.status == kCorrupt || s.status == kWriteFailed || !s.initialised) return -1;
  if (s.status == kDataEnd) return 0;
  bool noMoreInput = false;
  if (s.zs.avail_in == 0 && !RefillInput(m_inner, s)) {
    if (s.transparent) return -1;
    // inflate may still hold output that did not fit in the last block, so it is called even
    // without input.
    noMoreInput = true;
  }
  if (s.transparent) {
    size_t n = s.zs.avail_in < kBlock ? s.zs.avail_in : kBlock;
    std::memcpy(m_buffer, s.zs.next_in, n);
    s.zs.next_in += n;
    s.zs.avail_in -= uInt(n);
    return long(n);
  }
  s.zs.next_out = m_buffer;
  s.zs.avail_out = uInt(kBlock);
  int ret = inflate(&s.zs, Z_NO_FLUSH);
  long produced = long(kBlock - s.zs.avail_out);
  s.crc = uint32_t(crc32(s.crc, m_buffer, uInt(produced)));
  s.memberLength += uint32_t(produced);
  if (ret == Z_STREAM_END) {
    // The member's last bytes are returned even when its trailer is bad; the next fill() then
    // meets the failure. inflateReset() leaves next_in and avail_in alone, so input already read
    // for the next member is kept.
    if (readTrailer() && lookForMember()) {
      inflateReset(&s.zs);
    }
    return produced;
  }
  if (ret == Z_OK) return produced;
  // Input is used up and inflate made no progress before the end of the deflate data, so the
  // member is cut short.
  if (ret == Z_BUF_ERROR && noMoreInput) {
    fail("unexpected end of data");
    return produced;
  }
  fail(s.zs.msg ? std::string("fill error: ") + s.zs.msg : std::string("fill error"));
  return -1;
}

bool kxigzstream::fill() {
  if (!m_inner || !m_state) {
    m_eof = true;
    return false;
  }
  // Must precede the endOfInput test, because start() clears that flag after a rewind.
  if (!m_state->started) start();
  // Only bytes up to m_cur count as passed, which is why seek() and size() move m_cur to m_end
  // before calling here.
  m_offset += m_cur - m_start;
  m_cur = m_end = m_start = m_buffer;
  if (m_state->endOfInput) {
    m_eof = true;
    return false;
  }
  for (;;) {
    long n = decompressBlock();
    if (n < 0) {
      m_eof = true;
      return false;
    }
    if (n > 0) {
      m_end = m_buffer + n;
      m_eof = false;
      return true;
    }
    // A round can yield nothing while inflate wants more input or after an empty member; only a
    // changed status means the end.
    if (m_state->status != kWorking) {
      m_eof = true;
      return false;
    }
  }
}

bool kxigzstream::seek(int64_t position) {
  if (!m_inner || !m_state || position < 0) return false;
  if (position < m_offset) {
    // Back to the beginning of the inner stream and decompress again from there.
    kxistream& in = *m_inner;
    // While byte 0 of the inner stream is still in its buffer, moving the pointer back is enough
    // and its seek() is not needed.
    if (in.m_offset <= 0 && 0 < in.m_offset + (in.m_end - in.m_start)) {
      in.m_cur = in.m_start - in.m_offset;
      in.m_eof = false;
    } else if (!in.seek(0)) {
      return false;
    }
    end();
    m_offset = 0;
    m_cur = m_end = m_start = m_buffer;
    m_eof = false;
  }
  for (;;) {
    // Going forward, blocks are decompressed and dropped until one holds the position. The total
    // length lies in no block, so seeking to it returns false.
    if (position >= m_offset && position < m_offset + (m_end - m_start)) {
      m_cur = m_start + (position - m_offset);
      m_eof = false;
      return true;
    }
    m_cur = m_end;
    if (!fill()) return false;
  }
}

int64_t kxigzstream::size() {
  if (!m_inner || !m_state) return 0;
  int64_t here = tell();
  int64_t total = m_offset + (m_end - m_start);
  // Counts by decompressing everything that remains; returning to the old position may then mean
  // decompressing again from the beginning.
  for (m_cur = m_end; fill(); m_cur = m_end) total = m_offset + (m_end - m_start);
  m_size = total;
  m_sizeKnown = true;
  seek(here);
  return total;
}

// ---- writer ----

kxogzstream::kxogzstream(kxostream* inner, bool owns)
    : kxowrapperstream(inner, owns), m_state(new State), m_finishing(false) {}

kxogzstream::~kxogzstream() {
  // An exception leaving a destructor would end the program, so it is only printed.
  try {
    finish();
  } catch (const KxIOError& e) {
    kxerr << "Caught KxIOError during kxogzstream destruction: " << e.message() << kxendl;
  }
  // Bytes a failed compressor could not take are not handed on uncompressed by the wrapper.
  m_cur = m_start;
  delete m_state;
  m_state = nullptr;
}

bool kxogzstream::Failed() const { return m_state && m_state->failed; }

bool kxogzstream::seek(int64_t) { return false; }

int64_t kxogzstream::size() { return tell(); }

void kxogzstream::OnDetach() { finish(); }

void kxogzstream::start() {
  State& s = *m_state;
  s.zs.next_in = m_buffer;
  s.zs.avail_in = 0;
  s.zs.next_out = s.output;
  s.zs.avail_out = uInt(kBlock);
  int ret = deflateInit2(&s.zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  if (ret != Z_OK) {
    Report("kxogzstream init error", s.zs);
    s.failed = true;
    return;
  }
  char header[11];
  // The eleventh byte is for the terminator. A %c of 0 writes a real zero byte, so the ten bytes
  // are copied by count, not as a string; 31 and 139 are the 0x1f and 0x8b that lookForMember()
  // tests.
  std::snprintf(header, sizeof header, "%c%c%c%c%c%c%c%c%c%c", 31, 139, 8, 0, 0, 0, 0, 0, 0, 11);
  std::memcpy(s.output, header, 10);
  s.zs.next_out += 10;
  s.zs.avail_out -= 10;
  s.headerLength = 10;
  s.initialised = true;
  s.started = true;
}

bool kxogzstream::writeOut(size_t n) {
  State& s = *m_state;
  if (m_inner->write(s.output, n) != n) {
    s.status = kWriteFailed;
    s.failed = true;
    return false;
  }
  s.zs.next_out = s.output;
  s.zs.avail_out = uInt(kBlock);
  return true;
}

bool kxogzstream::flush() {
  if (!m_inner || !m_state) return false;
  State& s = *m_state;
  if (!s.started) start();
  if (!s.initialised || s.status != kWorking) return false;
  // A partly filled buffer is held back unless finish() is running, so frequent flushes do not
  // split the compressed data.
  if (m_cur != m_end && !m_finishing) return true;
  size_t n = size_t(m_cur - m_start);
  m_offset += int64_t(n);
  bool ok = n > 0;
  s.zs.next_in = m_start;
  s.zs.avail_in = uInt(n);
  while (ok && s.zs.avail_in > 0) {
    // deflate cannot advance without output space, so a full block is handed on first.
    if (s.zs.avail_out == 0 && !writeOut(kBlock)) ok = false;
    if (!ok) break;
    int ret = deflate(&s.zs, Z_NO_FLUSH);
    if (ret != Z_OK && ret != Z_BUF_ERROR) {
      Report("kxogzstream flush error", s.zs);
      s.status = kWriteFailed;
      s.failed = true;
      ok = false;
    }
  }
  s.crc = uint32_t(crc32(s.crc, m_start, uInt(n)));
  if (!ok) {
    m_cur = m_end;
    m_eof = true;
    return false;
  }
  m_cur = m_start;
  return true;
}

void kxogzstream::finish() {
  if (!m_state) return;
  State& s = *m_state;
  m_finishing = true;
  // The result is ignored because an empty buffer also gives false; real failures show in status.
  // The call also starts the compressor, so a writer that received nothing still produces a
  // member.
  flush();
  m_finishing = false;
  if (!s.initialised) return;
  if (m_inner && s.status == kWorking) {
    bool done = false;
    for (;;) {
      // Pending output is written before done is examined, so the last compressed bytes precede
      // the trailer. For abc the inner stream gets 10 header bytes, then 5 of deflate data, then 8
      // of trailer.
      size_t pending = kBlock - s.zs.avail_out;
      if (pending > 0 && !writeOut(pending)) break;
      if (done) {
        unsigned char trailer[8];
        PutLE32(trailer, s.crc);
        // The cast keeps the length modulo 2^32, matching the reader's memberLength.
        PutLE32(trailer + 4, uint32_t(s.zs.total_in));
        // The member only counts as written once the inner stream has taken it.
        if (m_inner->write(trailer, 8) != 8 || !m_inner->flush()) {
          s.status = kWriteFailed;
          s.failed = true;
        }
        break;
      }
      int ret = deflate(&s.zs, Z_FINISH);
      if (ret == Z_STREAM_END || (ret == Z_OK && s.zs.avail_out != 0)) {
        done = true;
      } else if (ret == Z_BUF_ERROR && s.zs.avail_out == kBlock) {
        done = true;
      } else if (ret != Z_OK) {
        Report("kxogzstream flush error", s.zs);
        s.status = kWriteFailed;
        s.failed = true;
        break;
      }
    }
  }
  // Also reached after a failed write, when zlib may report that it dropped unfinished data.
  if (deflateEnd(&s.zs) != Z_OK) Report("kxogzstream clear error", s.zs);
  s.initialised = false;
}

}  // namespace KxPlatform
