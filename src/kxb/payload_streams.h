// Memory streams for nested record reads and writes, lent from a per-thread pool: every byte
// stream carries a 64 KB buffer, so a stream per nesting level on the stack would take 4 MB at
// 64 levels, and one per record an allocation each. Loans nest: a loan is returned before the
// loans taken before it, and each lives on the thread that took it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_stream.h"

namespace KxPlatform {
class kxisstream;
}  // namespace KxPlatform

namespace KxSystem {

// An output stream collecting a payload in memory, as a run of pieces: bytes it holds itself, in
// blocks that are never regrown (so a large payload is neither copied nor faulted in twice), and
// blocks of the caller held by reference (KxKXBWriteLasting). MoveTo hands a payload on to the
// record around it: into another sink its large pieces move, and held blocks stay held, so a
// record nested in several payloads is copied once, into the output, whatever its depth. The
// first block is kept from one payload to the next, up to 1 MB, so that writing many small
// payloads allocates nothing each.
class KxKXBPayloadSink : public KxPlatform::kxostream {
 public:
  bool flush() override;
  void reserve(std::uint64_t bytes) override;
  // Empty again.
  void Reset();
  // The number of bytes written so far.
  std::uint64_t Written();
  // Everything written so far as one string, good until the next write or Reset: the pieces are
  // joined into it first.
  const std::string& bytes();
  // Writes everything to out and leaves the sink empty, as Reset does; false when out takes
  // fewer bytes.
  bool MoveTo(KxPlatform::kxostream& out);
  // The block as the next bytes, by reference: it must stay alive and unchanged until the
  // payload and every payload it is written into are out or Reset.
  void Hold(const void* block, size_t n);

 protected:
  size_t writeBlock(const unsigned char* src, size_t n) override;

 private:
  // A piece: bytes of its own (owned) or a block of the caller's.
  struct Piece {
    std::string owned;
    const unsigned char* bytes = nullptr;
    size_t size = 0;
  };
  // The block that takes the next n bytes.
  std::string& Room(size_t n);
  void Append(Piece&& piece);

  std::vector<Piece> m_pieces;
};

// An input stream over bytes that the caller keeps alive for the loan.
class KxKXBInputLoan {
 public:
  KxKXBInputLoan(const void* bytes, size_t size);
  ~KxKXBInputLoan();
  KxKXBInputLoan(const KxKXBInputLoan&) = delete;
  KxKXBInputLoan& operator=(const KxKXBInputLoan&) = delete;

  // At its end at once when size is 0.
  KxPlatform::kxisstream& stream() { return *m_stream; }

 private:
  KxPlatform::kxisstream* m_stream;
};

// The next length bytes of in in place, when in is a memory stream (the stream of every loan,
// and of a caller's bytes) that holds them: in moves past them, and they stay good while in reads
// the same bytes. Null, with in untouched, for any other stream or when fewer bytes are left.
// Nested records so read their payloads without copying them at every level.
const unsigned char* KxKXBLoanedBytes(KxPlatform::kxistream& in, std::uint64_t length);

// An empty output stream collecting a payload (KxKXBPayloadSink).
class KxKXBOutputLoan {
 public:
  KxKXBOutputLoan();
  ~KxKXBOutputLoan();
  KxKXBOutputLoan(const KxKXBOutputLoan&) = delete;
  KxKXBOutputLoan& operator=(const KxKXBOutputLoan&) = delete;

  KxPlatform::kxostream& stream() { return *m_stream; }
  // The number of bytes written so far.
  std::uint64_t size() { return m_stream->Written(); }
  // Everything written so far, good until the next write or the loan's end.
  const std::string& bytes() { return m_stream->bytes(); }
  // Empty again, for the next payload made in the same loan.
  void Clear() { m_stream->Reset(); }
  // Writes the payload to out and empties the loan (KxKXBPayloadSink::MoveTo).
  bool MoveTo(KxPlatform::kxostream& out) { return m_stream->MoveTo(out); }

 private:
  KxKXBPayloadSink* m_stream;
};

// Writes a block of the object being written (its values), which stays alive and unchanged until
// the outermost record is out: into a payload sink by reference when it is large, else as a
// plain write. The bytes written come out the same either way.
size_t KxKXBWriteLasting(KxPlatform::kxostream& out, const void* block, size_t n);

}  // namespace KxSystem
