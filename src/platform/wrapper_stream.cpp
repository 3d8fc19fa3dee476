/*
 * Puts a buffered stream on top of another one. Reading refills this buffer from the inner stream;
 * written bytes collect here and go to the inner stream on flush, seek or detach. attach lets the
 * former inner stream go before it takes a new one, and the hooks OnAttach and OnDetach let
 * derived wrappers act at both moments. seek moves the cursor within the inner stream's own buffer
 * where it can, and calls the inner seek otherwise.
 */
#include "platform/wrapper_stream.h"

#include "platform/io_error.h"
#include "platform/standard_streams.h"

namespace KxPlatform {

// ---- kxiwrapperstream ----

kxiwrapperstream::kxiwrapperstream(kxistream* inner, bool owns) : m_inner(nullptr), m_owns(false) {
  // During construction a virtual call stays in this class, so an OnAttach override in a derived
  // wrapper does not run from here.
  attach(inner, owns);
}

kxiwrapperstream::~kxiwrapperstream() { detach(); }

void kxiwrapperstream::OnDetach() {}
bool kxiwrapperstream::OnAttach(kxistream*) { return true; }

bool kxiwrapperstream::attach(kxistream* inner, bool owns) {
  // Attaching the same inner stream again keeps it and its ownership flag, but still runs OnAttach
  // below unless the stream is at its end.
  if (inner != m_inner) {
    detach();
    m_inner = inner;
    m_owns = owns;
  }
  if (m_inner && !m_inner->eof()) m_eof = !OnAttach(m_inner);
  return m_inner != nullptr && !m_eof;
}

void kxiwrapperstream::detach() {
  // The hook runs first, while m_inner is still valid; deletion and clearing follow.
  OnDetach();
  if (m_owns) delete m_inner;
  m_inner = nullptr;
  m_owns = false;
  resetInput();
}

bool kxiwrapperstream::CloseSource() {
  detach();
  return true;
}

bool kxiwrapperstream::fill() {
  if (!m_inner) return false;
  size_t n = m_inner->read(m_buffer, kKxStreamBufferSize);
  if (n > 0) {
    // m_offset is the stream position of m_start, so it grows by the bytes consumed from the old
    // buffer before the pointers are reset.
    m_offset += m_cur - m_start;
    m_cur = m_start = m_buffer;
    m_end = m_buffer + n;
    return true;
  }
  m_cur = m_end = m_start = m_buffer;
  m_eof = true;
  return false;
}

bool kxiwrapperstream::seek(int64_t position) {
  if (!m_inner) return false;
  kxistream& in = *m_inner;
  // With 15 bytes buffered from offset 0, position 3 just moves the inner cursor to m_start + 3.
  // Position 15 is one past the last buffered byte and goes to the inner seek.
  if (in.m_offset <= position && position < in.m_offset + (in.m_end - in.m_start)) {
    in.m_cur = in.m_start + (position - in.m_offset);
    in.m_eof = false;
  } else if (!in.seek(position)) {
    return false;
  }
  m_offset = position;
  // Emptying the buffer makes fill add 0 to m_offset, which therefore stays at position. It also
  // drops bytes read from the old place.
  m_cur = m_end = m_start = m_buffer;
  m_eof = false;
  return fill();
}

int64_t kxiwrapperstream::size() {
  if (!m_inner) return 0;
  return m_inner->m_sizeKnown ? m_inner->m_size : m_inner->size();
}

// ---- kxowrapperstream ----

kxowrapperstream::kxowrapperstream(kxostream* inner, bool owns) : m_inner(nullptr), m_owns(false) {
  resetOutput();
  attach(inner, owns);
}

kxowrapperstream::~kxowrapperstream() {
  // Destructors are noexcept by default, so a KxIOError leaving this one would end the program; it
  // is reported on kxerr instead.
  try {
    detach();
  } catch (const KxIOError& e) {
    kxerr << "Caught KxIOError during kxowrapperstream destruction: " << e.message() << kxendl;
  }
}

// What is still buffered goes to the inner stream before it is let go, so that no written byte
// is lost to a missing flush; wrappers that transform their bytes finish them in their own.
void kxowrapperstream::OnDetach() {
  if (!m_inner || m_cur == m_start) return;
  const size_t n = size_t(m_cur - m_start);
  m_inner->write(m_start, n);
  m_offset += int64_t(n);
  m_cur = m_start;
}
bool kxowrapperstream::OnAttach(kxostream*) { return true; }

bool kxowrapperstream::attach(kxostream* inner, bool owns) {
  // Unlike the input wrapper, the same inner stream is left entirely alone here: no hook runs and
  // owns is ignored.
  if (inner == m_inner) return !m_eof;
  detach();
  m_inner = inner;
  m_owns = owns;
  if (m_inner && (m_inner->m_cur != m_inner->m_end || !m_inner->m_eof)) {
    // detach has just reset the output buffer, so its room is restored before OnAttach, which may
    // already want to write.
    restoreRoom();
    m_eof = !OnAttach(m_inner);
  }
  return !m_eof;
}

void kxowrapperstream::detach() {
  // Order matters: the hook writes the last bytes into the inner stream, which is then flushed,
  // and only then deleted if owned.
  OnDetach();
  if (m_inner) {
    m_inner->flush();
    if (m_owns) delete m_inner;
  }
  m_inner = nullptr;
  m_owns = false;
  resetOutput();
}

void kxowrapperstream::CloseTarget() { detach(); }

bool kxowrapperstream::flush() {
  if (!m_inner) return false;
  size_t n = size_t(m_cur - m_start);
  m_inner->write(m_start, n);
  bool ok = m_inner->flush();
  // The buffer restarts empty, and m_offset moves on by what it held, so offset plus buffered
  // bytes still gives the same position.
  m_offset += int64_t(n);
  m_cur = m_start;
  return ok;
}

bool kxowrapperstream::seek(int64_t position) {
  if (!m_inner) return false;
  // Buffered bytes belong to the old position and must reach the inner stream before its cursor
  // moves.
  flush();
  kxostream& out = *m_inner;
  // Only bytes already written may be revisited: a place beyond them would send out
  // buffer bytes that were never written.
  if (out.m_offset <= position && position <= out.m_offset + (out.m_cur - out.m_start)) {
    out.m_cur = out.m_start + (position - out.m_offset);
  } else if (!out.seek(position)) {
    return false;
  }
  m_offset = position;
  return true;
}

int64_t kxowrapperstream::size() {
  if (!m_inner) return 0;
  return m_inner->m_sizeKnown ? m_inner->m_size : m_inner->size();
}

}  // namespace KxPlatform
