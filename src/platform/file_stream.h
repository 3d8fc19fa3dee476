// Byte streams on operating-system descriptors: file input, file output, read-write output.
#pragma once

#include <cstdint>

#include "platform/byte_stream.h"

namespace KxPlatform {

// Reads count bytes at an absolute offset of a descriptor without moving its position; the
// number read, or -1 (errno EBADF for a bad descriptor, EIO for a failed read).
int64_t KxPositionedRead(int descriptor, void* buffer, int32_t count, uint64_t offset);

class kxifstream : public kxistream {
public:
  kxifstream();
  // A stream reading an already open descriptor, positioned at its current place.
  explicit kxifstream(int descriptor);
  // The copy reads the same file through its own descriptor and file position.
  kxifstream(const kxifstream& other);
  ~kxifstream() override;

  bool seek(int64_t position) override;
  int64_t size() override;
  bool fill() override;

  int64_t pread(void* buffer, int32_t count, uint64_t offset) const;
  int descriptor() const { return m_fd; }

protected:
  bool OpenSource(const char* name) override;
  bool CloseSource() override;

private:
  int m_fd;
};

class kxofstream : public kxostream {
public:
  explicit kxofstream(int descriptor = -1);
  // A copy would write the pending bytes a second time.
  kxofstream(const kxofstream&) = delete;
  ~kxofstream() override;

  bool flush() override;
  int descriptor() const { return m_fd; }

protected:
  bool OpenTarget(const char* name) override;
  void CloseTarget() override;
  size_t writeBlock(const unsigned char* src, size_t n) override;
  virtual int OpenFlags() const;

  int m_fd;
};

// An output file created for reading and writing.
class kxiofstream : public kxofstream {
public:
  kxiofstream() : kxofstream(-1) {}
  ~kxiofstream() override;

protected:
  int OpenFlags() const override;
};

}  // namespace KxPlatform
