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

  // The next n bytes where they lie, moving past them; null, with nothing moved, when fewer are
  // left. They stay good while the stream reads the same bytes (until it is reset or opened
  // again), so a reader can parse a payload in place instead of copying it out.
  const unsigned char* take(size_t n);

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

  // A stream made for one string and dropped (a molecule stream's) takes the block the thread
  // last freed, whose 64 KB buffer is already in memory: a fresh one faults in a page for every
  // 4 KB written. One block a thread is kept; derived classes of other sizes use the heap.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  bool flush() override;
  void reserve(uint64_t bytes) override;
  // Drops everything written so far, buffered or not, and frees the string (or keeps it as the
  // thread's spare block); the position counts on.
  virtual void ReleaseString();

  // Everything written so far; the stream is left as it was.
  std::string str();
  void clear();

protected:
  bool OpenTarget(const char* name) override;
  size_t writeBlock(const unsigned char* src, size_t n) override;

private:
  std::string m_string;
};

// Appends a block of a buffer's size or more to the string that collects a stream's bytes, with
// room for a buffer's worth after it: the small writes that usually follow a large block then
// neither regrow the string nor copy the block again. The string still grows geometrically.
void KxAppendStreamBlock(std::string& bytes, const void* block, size_t n);

// Makes room in the string that collects a stream's bytes for bytes more than it holds and the
// buffer holds (pending), as far as the string can grow.
void KxReserveStreamBytes(std::string& bytes, size_t pending, uint64_t more);

// Gives the string room for wanted bytes, keeping what it holds. A large string takes the
// thread's spare block when that is large enough, else grows in large steps: the pages past
// what is written are never touched, while each copy into a fresh mapping costs a fault per page.
void KxGrowStreamBytes(std::string& bytes, size_t wanted);

// The same for a string that will not grow past wanted (a copy read in place): the spare block
// when it is large enough, else room for wanted bytes and no more.
void KxHoldStreamBytes(std::string& bytes, size_t wanted);

// Empties the string and frees its storage, or keeps it as the thread's spare block for the
// next large stream string when it is larger than the spare. A stream written into a string
// and one then reading that text each hold a whole file: handing the block on spares the
// second one, and every later pass, the page faults of fresh memory.
void KxKeepSpareStreamBlock(std::string& bytes);

}  // namespace KxPlatform
