// Memory streams: input from a block of bytes, output collected into a string.
#pragma once

#include <string>

#include "platform/byte_stream.h"

namespace KxPlatform {

class kxisstream : public kxistream {
public:
  kxisstream();
  // A copy of a stream that reads a private copy makes its own private copy; a copy of a
  // stream that reads the caller's memory reads that memory too.
  kxisstream(const kxisstream& other);
  ~kxisstream() override;

  using kxistream::open;
  // Reads the bytes in place, or a private copy when copy is set; false for no bytes.
  bool open(const void* data, size_t length, bool copy);
  bool open(const std::string& data);
  void reset();

  int64_t tell() override;
  bool fill() override;

protected:
  virtual void OnReset(const unsigned char* newBuffer);
  bool CloseSource() override;

private:
  bool m_owns;
};

class kxosstream : public kxostream {
public:
  kxosstream();
  kxosstream(const kxosstream& other) = default;
  ~kxosstream() override;

  bool flush() override;
  virtual void ReleaseString();

  // Everything written so far.
  std::string str();
  void clear();

protected:
  bool OpenTarget(const char* name) override;

private:
  std::string m_string;
};

}  // namespace KxPlatform
