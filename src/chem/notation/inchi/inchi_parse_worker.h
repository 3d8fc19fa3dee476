// The InChI library's structure parser run in a child process. The library (1.03) corrupts its
// memory on some malformed InChI texts and may crash; in a child that ends the child, and the
// caller gets a failed parse instead of a dead process.
//
// The child is forked on the first parse and serves one request after another over a socket
// pair. It is forked again when it has died, and replaced after every text the library
// refused, since a refusal may have left its memory damaged. A child that does not answer within
// the time-out is killed. Every child is reaped by its parent; none outlives the caller's
// process for longer than it takes to see the socket close.
//
// Threads: one call at a time per worker; the caller serialises (KxParseInChI holds the
// library lock). A process forked from the owner does not use or end the owner's child: it
// drops its copy of the socket and forks its own.
#pragma once

#include <string>
#include <sys/types.h>

#include "chem/notation/inchi/inchi_structure.h"

namespace KxChem {

class KxInChIParseWorker {
 public:
  explicit KxInChIParseWorker(int timeoutMs);
  ~KxInChIParseWorker();  // ends and reaps the child
  KxInChIParseWorker(const KxInChIParseWorker&) = delete;
  KxInChIParseWorker& operator=(const KxInChIParseWorker&) = delete;

  // True when the library answered (whatever its code) and out holds its answer; false when no
  // answer came (the child died, fell silent or could not be started), with why saying which.
  bool Parse(const std::string& inchi, KxInChIStruct& out, std::string& why);

  // The child's process id, 0 when none runs.
  pid_t ChildPid() const { return m_pid; }

 private:
  enum class Exchange { Answered, LostBeforeRequest, Lost, TimedOut, Garbled };

  bool EnsureChild(std::string& why);
  bool StartChild(std::string& why);
  Exchange Ask(const std::string& inchi, KxInChIStruct& out);
  // Reaps the child, killing it unless it ends by itself (as one whose socket closed, ending,
  // soon does); its end as a text.
  std::string StopChild(bool ending);

  int m_timeoutMs;
  int m_fd = -1;
  pid_t m_pid = 0;
  pid_t m_owner = 0;  // the process that forked the child
};

// The worker KxParseInChI uses, with the 60 s time-out; made on first use and never destroyed,
// so that no thread meets it half torn down at exit.
KxInChIParseWorker& KxInChIWorker();

// The longest InChI text sent to the child.
constexpr size_t KxMaxInChIRequest = size_t{1} << 24;

}  // namespace KxChem
