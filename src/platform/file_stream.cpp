#include "platform/file_stream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

#include "platform/file_names.h"
#include "platform/io_error.h"
#include "platform/standard_streams.h"

namespace KxPlatform {

namespace {

constexpr int kFilePermission = 0644;

// A new descriptor on the same file with a file position of its own where the system allows
// it (a duplicate would share the position with the original).
int ReopenDescriptor(int fd) {
  if (fd < 0) return -1;
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  int copy = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return copy >= 0 ? copy : ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

ssize_t ReadSome(int fd, void* buf, size_t n) {
  ssize_t got;
  do {
    got = ::read(fd, buf, n);
  } while (got < 0 && errno == EINTR);
  return got;
}

// The bytes of a write that went out before the descriptor refused the rest.
size_t WriteAll(int fd, const unsigned char* bytes, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t put = ::write(fd, bytes + done, n - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += size_t(put);
  }
  return done;
}

}  // namespace

int64_t KxPositionedRead(int descriptor, void* buffer, int32_t count, uint64_t offset) {
  // A read tells a bad descriptor itself; with nothing to read it is asked.
  if (descriptor < 0 || (count <= 0 && ::fcntl(descriptor, F_GETFD) < 0)) {
    errno = EBADF;
    return -1;
  }
  if (count <= 0) return 0;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    ssize_t got = ::pread(descriptor, out + done, size_t(count - done), off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      if (errno != EBADF) errno = EIO;
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

// ---- kxifstream ----

kxifstream::kxifstream() : m_fd(-1) {}

kxifstream::kxifstream(int descriptor) : m_fd(descriptor) { m_eof = descriptor < 0; }

kxifstream::kxifstream(const kxifstream& other)
    : kxistream(other), m_fd(other.m_fd == 0 ? 0 : ReopenDescriptor(other.m_fd)) {
  if (m_fd <= 2) return;
  if (other.eof())
    ::lseek(m_fd, 0, SEEK_END);
  else
    ::lseek(m_fd, off_t(m_offset + (m_end - m_start)), SEEK_SET);
}

kxifstream::~kxifstream() { close(); }

bool kxifstream::OpenSource(const char* name) {
  if (name == nullptr) return false;
  m_fd = KxOpenUTF8(name, O_RDONLY, kFilePermission);
  return m_fd != -1;
}

bool kxifstream::CloseSource() {
  if (m_fd == 0) return false;
  if (m_fd > 2) ::close(m_fd);
  m_fd = -1;
  m_eof = true;
  return true;
}

bool kxifstream::fill() {
  if (m_fd == -1) return false;
  ssize_t n = ReadSome(m_fd, m_buffer, kKxStreamBufferSize);
  if (n > 0) {
    m_offset += m_cur - m_buffer;
    m_cur = m_start = m_buffer;
    m_end = m_buffer + n;
    return true;
  }
  m_cur = m_end = m_start = m_buffer;
  m_offset = 0;
  m_eof = true;
  return false;
}

bool kxifstream::seek(int64_t position) {
  if (m_fd == -1 || m_fd == 0) return false;
  if (position < 0 || ::lseek(m_fd, off_t(position), SEEK_SET) < 0) return false;
  m_offset = position;
  m_cur = m_end = m_start = m_buffer;
  m_eof = false;
  return fill();
}

int64_t kxifstream::size() {
  if (m_fd == -1 || m_fd == 0) return 0;
  // A regular file tells its length in one call, with nothing moved.
  struct stat status;
  if (::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode)) {
    m_size = int64_t(status.st_size);
    m_sizeKnown = true;
    return m_size;
  }
  // Elsewhere the buffer stays as it is: only the descriptor moves, and it goes back where it was.
  off_t here = ::lseek(m_fd, 0, SEEK_CUR);
  // A pipe or terminal has no size; what it still holds must stay readable.
  if (here < 0) {
    m_size = 0;
    m_sizeKnown = true;
    return 0;
  }
  off_t length = ::lseek(m_fd, 0, SEEK_END);
  m_size = length < 0 ? 0 : int64_t(length);
  m_sizeKnown = true;
  if (::lseek(m_fd, here, SEEK_SET) < 0) {
    m_cur = m_end;
    m_eof = true;
    m_size = 0;
  }
  return m_size;
}

int64_t kxifstream::pread(void* buffer, int32_t count, uint64_t offset) const {
  return KxPositionedRead(m_fd, buffer, count, offset);
}

// ---- kxofstream ----

kxofstream::kxofstream(int descriptor) : m_fd(-1) {
  flush();
  resetOutput();
  m_fd = descriptor;
  if (descriptor != -1) {
    m_eof = false;
    restoreRoom();
  }
}

kxofstream::~kxofstream() {
  try {
    close();
  } catch (const KxIOError& e) {
    kxerr << "Caught KxIOError during kxofstream destruction: " << e.message() << kxendl;
  }
}

int kxofstream::OpenFlags() const { return O_WRONLY | O_CREAT | O_TRUNC; }

bool kxofstream::OpenTarget(const char* name) {
  if (name == nullptr) {
    m_fd = -1;
    return false;
  }
  m_fd = KxOpenUTF8(name, OpenFlags(), kFilePermission);
  return m_fd != -1;
}

void kxofstream::CloseTarget() {
  if (m_fd > 2) ::close(m_fd);
  m_eof = true;
  m_fd = -1;
}

bool kxofstream::flush() {
  if (m_fd == -1) return false;
  size_t n = size_t(m_cur - m_buffer);
  if (WriteAll(m_fd, m_buffer, n) < n) m_eof = true;
  m_offset += int64_t(n);
  m_cur = m_buffer;
  return !m_eof;
}

size_t kxofstream::writeBlock(const unsigned char* src, size_t n) {
  if (n < kKxStreamBufferSize) return kxostream::writeBlock(src, n);
  if (!flush()) return 0;
  m_gcount = WriteAll(m_fd, src, n);
  m_offset += int64_t(m_gcount);
  if (m_gcount == n) return n;
  m_eof = true;
  return 0;
}

// ---- kxiofstream ----

kxiofstream::~kxiofstream() { close(); }

int kxiofstream::OpenFlags() const { return O_RDWR | O_CREAT | O_TRUNC; }

}  // namespace KxPlatform
