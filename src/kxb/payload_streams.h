// Memory streams for nested record reads and writes, lent from a per-thread pool: every byte
// stream carries a 64 KB buffer, so a stream per nesting level on the stack would take 4 MB at
// 64 levels, and one per record an allocation each. Loans nest: a loan is returned before the
// loans taken before it, and each lives on the thread that took it.
#pragma once

#include <cstddef>
#include <string>

namespace KxPlatform {
class kxisstream;
class kxosstream;
}  // namespace KxPlatform

namespace KxSystem {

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

// An empty output stream collecting into a string.
class KxKXBOutputLoan {
 public:
  KxKXBOutputLoan();
  ~KxKXBOutputLoan();
  KxKXBOutputLoan(const KxKXBOutputLoan&) = delete;
  KxKXBOutputLoan& operator=(const KxKXBOutputLoan&) = delete;

  KxPlatform::kxosstream& stream() { return *m_stream; }
  // Everything written so far.
  std::string str();

 private:
  KxPlatform::kxosstream* m_stream;
};

}  // namespace KxSystem
