// Memory streams for nested record reads and writes, lent from a per-thread pool: every byte
// stream carries a 64 KB buffer, so a stream per nesting level on the stack would take 4 MB at
// 64 levels, and one per record an allocation each. Loans nest: a loan is returned before the
// loans taken before it, and each lives on the thread that took it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/byte_stream.h"

namespace KxPlatform {
class kxisstream;
}  // namespace KxPlatform

namespace KxSystem {

// An output stream collecting into a string that keeps its storage from one payload to the
// next, up to 1 MB, so that writing many small payloads allocates nothing each.
class KxKXBPayloadSink : public KxPlatform::kxostream {
 public:
  bool flush() override;
  // Empty again.
  void Reset();
  // Room for bytes more without regrowth, for a payload whose size is known ahead.
  void Reserve(size_t bytes);
  // Everything written so far, good until the next write or Reset.
  const std::string& bytes();

 private:
  std::string m_bytes;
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

// The next length bytes of in in place, when in is the stream of a live loan whose bytes hold
// them: in moves past them, and they stay good while that loan's bytes do. Null, with in
// untouched, for any other stream or when fewer bytes are left. Nested records so read their
// payloads without copying them at every level.
const unsigned char* KxKXBLoanedBytes(KxPlatform::kxistream& in, std::uint64_t length);

// An empty output stream collecting into a string.
class KxKXBOutputLoan {
 public:
  KxKXBOutputLoan();
  ~KxKXBOutputLoan();
  KxKXBOutputLoan(const KxKXBOutputLoan&) = delete;
  KxKXBOutputLoan& operator=(const KxKXBOutputLoan&) = delete;

  KxPlatform::kxostream& stream() { return *m_stream; }
  void Reserve(size_t bytes) { m_stream->Reserve(bytes); }
  // Everything written so far, good until the next write or the loan's end.
  const std::string& bytes() { return m_stream->bytes(); }

 private:
  KxKXBPayloadSink* m_stream;
};

}  // namespace KxSystem
