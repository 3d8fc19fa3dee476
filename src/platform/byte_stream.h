// Root classes of the buffered byte streams: one inline 64 KB buffer, non-virtual fast paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace KxPlatform {

class kxistream;
class kxostream;

constexpr size_t kKxStreamBufferSize = 65536;

// The first byte of [p, end) at which a line read by kxistream stops: its end ("\n", "\r") or a
// control byte the line drops (below the blank, the tab excepted); end when there is none.
const char* KxFindLineStop(const char* p, const char* end);

class kxstream {
public:
  virtual bool seek(int64_t position);
  virtual int64_t size();
  virtual int64_t tell();
  virtual ~kxstream();

  // Bytes moved by the last block read, block write, string read or copy.
  uint64_t gcount() const { return m_gcount; }

protected:
  kxstream();
  // The copy describes the same state over its own copy of the bytes: pointers into the
  // source's inline buffer move to the copy's; pointers into an outside block are kept.
  kxstream(const kxstream& other);
  kxstream& operator=(const kxstream&) = delete;

  unsigned char m_buffer[kKxStreamBufferSize];
  unsigned char* m_cur;
  unsigned char* m_start;
  unsigned char* m_end;
  uint64_t m_gcount;
  int64_t m_offset;
  int64_t m_size;
  bool m_sizeKnown;
  bool m_eof;

  friend class kxistream;
  friend class kxostream;
  friend class kxiwrapperstream;
  friend class kxowrapperstream;
  friend class kxigzstream;
  friend class kxogzstream;
};

class kxistream : public kxstream {
public:
  typedef kxistream& (*Manipulator)(kxistream&);
  typedef kxstream& (*BaseManipulator)(kxstream&);

  // Closes what is open, resets, and opens the named source; false leaves the stream closed.
  bool open(const char* name);
  bool close();

  virtual bool fill();

  virtual kxistream& operator>>(kxostream& out);
  virtual kxistream& operator>>(double& v);
  virtual kxistream& operator>>(float& v);
  virtual kxistream& operator>>(long& v);
  virtual kxistream& operator>>(int& v);
  virtual kxistream& operator>>(short& v);
  virtual kxistream& operator>>(unsigned long& v);
  virtual kxistream& operator>>(unsigned int& v);
  virtual kxistream& operator>>(unsigned short& v);
  virtual kxistream& operator>>(std::string& v);
  virtual kxistream& operator>>(char& v);
  virtual kxistream& operator>>(signed char& v);
  virtual kxistream& operator>>(unsigned char& v);
  virtual kxistream& operator>>(bool& v);
  virtual kxistream& operator>>(Manipulator m);
  virtual kxistream& operator>>(BaseManipulator m);

  size_t read(void* dst, size_t n);
  size_t read(char* dst, size_t n) { return read(static_cast<void*>(dst), n); }
  size_t read(std::string& dst, size_t n);
  bool skip(int64_t n);
  int get();
  // The next byte without consuming it; -1 at the end.
  int peek();
  // Moves the read position back to an earlier position: within the buffer when it still
  // holds that byte, else by seek; false when neither can.
  bool backTo(int64_t position);
  bool getline(std::string& line);
  // getline that appends the line to out instead of replacing it.
  bool appendline(std::string& out);
  // appendline that appends at most limit bytes, the start of a longer line, whose rest is
  // skipped to its end without being held, and over is set (cleared otherwise).
  bool appendline(std::string& out, size_t limit, bool& over);
  bool getline(char* buffer, size_t size);
  // The line getline(scratch, size) reads, as text and length without a terminating NUL: a
  // view into the stream's buffer where the line lies whole in it, good until the next read
  // from the stream; else the line is read into scratch, which text then points at.
  bool getline(const char*& text, size_t& length, char* scratch, size_t size);
  // The same, telling also whether the line holds a tab.
  bool getline(const char*& text, size_t& length, char* scratch, size_t size, bool& hasTab);
  bool skipline();
  bool ReadToken(char* buffer, size_t size);
  // The bytes buffered after the read position, filled first when there are none: a view good
  // until the next read from the stream, empty at the end. A memory stream shows all it holds.
  std::string_view buffered() {
    if (m_cur == m_end && !fill()) return {};
    return std::string_view(reinterpret_cast<const char*>(m_cur), size_t(m_end - m_cur));
  }
  // Consumes the first n bytes of what buffered() showed.
  void consume(size_t n) { m_cur += n; }

  // True once every byte has been delivered: the buffer is used up and the source is done.
  bool eof() const { return m_cur == m_end && m_eof; }

protected:
  kxistream() = default;
  kxistream(const kxistream&) = default;

  virtual bool OpenSource(const char* name);
  virtual bool CloseSource();
  void resetInput();

private:
  bool readNumberToken(char* scratch);
  void skipAfterCR();
};

class kxostream : public kxstream {
public:
  typedef kxostream& (*Manipulator)(kxostream&);
  typedef kxstream& (*BaseManipulator)(kxstream&);

  // A plain output stream is an open sink that counts and discards what is written.
  kxostream();
  ~kxostream() override;

  bool open(const char* name);
  void close();

  virtual bool flush();
  // A hint from a writer that knows it is about to write this many bytes more: a stream that
  // collects into memory makes room for them at once rather than regrow as they come. Others
  // ignore it.
  virtual void reserve(uint64_t bytes);

  virtual kxostream& operator<<(kxistream& in);
  virtual kxostream& operator<<(unsigned long long v);
  virtual kxostream& operator<<(double v);
  virtual kxostream& operator<<(float v);
  virtual kxostream& operator<<(unsigned long v);
  virtual kxostream& operator<<(long v);
  virtual kxostream& operator<<(unsigned int v);
  virtual kxostream& operator<<(int v);
  virtual kxostream& operator<<(unsigned short v);
  virtual kxostream& operator<<(short v);
  virtual kxostream& operator<<(char v);
  virtual kxostream& operator<<(signed char v);
  virtual kxostream& operator<<(unsigned char v);
  virtual kxostream& operator<<(bool v);
  virtual kxostream& operator<<(const std::string& v);
  virtual kxostream& operator<<(const char* v);
  virtual kxostream& operator<<(const signed char* v);
  virtual kxostream& operator<<(const unsigned char* v);
  virtual kxostream& operator<<(Manipulator m);
  virtual kxostream& operator<<(BaseManipulator m);

  size_t write(const void* p, size_t n);
  size_t write(const char* p, size_t n) { return write(static_cast<const void*>(p), n); }
  size_t write(const std::string& s) { return write(s.data(), s.size()); }
  void put(unsigned char c);

  // True once the stream has failed or is not open.
  bool eof() const { return m_eof; }

protected:
  kxostream(const kxostream&) = default;

  virtual bool OpenTarget(const char* name);
  virtual void CloseTarget();
  // A write of more bytes than the buffer has room for, with the buffer not full. This one fills
  // and flushes the buffer as often as it takes; a stream that can take a large block as it is
  // (a string, a file) moves it past the buffer in one step instead of in copies of 64 KB.
  virtual size_t writeBlock(const unsigned char* src, size_t n);
  void resetOutput();
  void restoreRoom() {
    m_end = m_start + kKxStreamBufferSize;
  }
  bool hasRoom() const { return m_end != m_start; }

private:
  void putText(const char* text, size_t n);
};

kxostream& kxendl(kxostream& s);
kxostream& kxends(kxostream& s);
kxostream& kxflush(kxostream& s);

}  // namespace KxPlatform
