/*
 * Parses InChI texts with the library in a forked child, so that a crash or an endless run there
 * ends the child and not the caller. Parse makes sure a child is running, and Ask sends it the
 * length and text over a socket pair, then reads an acknowledgement, a header, the records and two
 * texts. The outcome decides whether the child is kept, replaced for one more try, or stopped.
 * m_pid is 0 when there is no child, and m_owner tells which process may reap it. Nothing here
 * takes a lock, so calls on one worker must not overlap.
 */
#include "chem/notation/inchi/inchi_parse_worker.h"

#include <inchi_api.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, Clang through __has_feature, hence the two
// branches.
#define KX_INCHI_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_INCHI_SANITIZED 1
#endif
#endif
#ifdef KX_INCHI_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace KxChem {

namespace {

using Clock = std::chrono::steady_clock;

// Sent once the child holds the whole text and before the library runs. It tells a child that was
// already gone from one lost on this text.
constexpr char kAck = 'A';
constexpr int32_t kMaxRecords = 32767;          // the library's counts are 16-bit
// The child cuts texts to this length and the parent refuses longer ones, so both sides must use
// the same bound.
constexpr uint32_t kMaxText = uint32_t{1} << 20;  // message and log

// Sent as raw bytes, followed by atoms, stereo entries, message and log in that order. Both ends
// are the same program after a fork, so layout and byte order agree.
struct ReplyHeader {
  int32_t code;
  int32_t numAtoms;
  int32_t numStereo;
  uint32_t messageLength;
  uint32_t logLength;
};

// ---- The child: plain system calls and the library only. It may have been forked while other
// threads held locks (the error handler's, the streams'), so it touches nothing of the toolkit.

bool ReadFully(int fd, void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    const ssize_t got = recv(fd, p, n, 0);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the parent closed its end; the caller then leaves the process.
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteFully(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    // MSG_NOSIGNAL turns a vanished reader into an error return instead of SIGPIPE.
    const ssize_t put = send(fd, p, n, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// Copies the object's bytes, so T must hold no pointers or owned memory.
template <class T>
void Append(std::vector<char>& out, const T& value) {
  const char* p = reinterpret_cast<const char*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

uint32_t BoundedLength(const char* text) { return text ? static_cast<uint32_t>(strnlen(text, kMaxText)) : 0; }

std::vector<char> MakeReply(int code, const inchi_OutputStruct& s) {
  // A null array or a negative count becomes 0, so the header announces exactly the records that
  // the loops below write.
  const int32_t numAtoms = s.atom && s.num_atoms > 0 ? s.num_atoms : 0;
  const int32_t numStereo = s.stereo0D && s.num_stereo0D > 0 ? s.num_stereo0D : 0;
  const ReplyHeader header = {code, numAtoms, numStereo, BoundedLength(s.szMessage), BoundedLength(s.szLog)};
  std::vector<char> out;
  out.reserve(sizeof header + numAtoms * sizeof(KxInChIStructAtom) + numStereo * sizeof(KxInChIStructStereo) +
              header.messageLength + header.logLength);
  Append(out, header);
  for (int32_t i = 0; i < numAtoms; ++i) {
    const inchi_Atom& a = s.atom[i];
    KxInChIStructAtom r{};
    // Leaves the last byte of the zeroed name alone, so it stays terminated.
    std::memcpy(r.elname, a.elname, sizeof r.elname - 1);
    r.isotopicMass = a.isotopic_mass;
    r.charge = a.charge;
    for (int k = 0; k < 4; ++k) r.numIsoH[k] = a.num_iso_H[k];
    r.numBonds = a.num_bonds;
    // Only the copying is bounded: with MAXVAL 20, a count of 25 copies 20 neighbours while
    // numBonds still carries 25.
    const int bonds = a.num_bonds < 0 ? 0 : (a.num_bonds > MAXVAL ? MAXVAL : a.num_bonds);
    for (int j = 0; j < bonds; ++j) {
      r.neighbor[j] = a.neighbor[j];
      r.bondType[j] = a.bond_type[j];
    }
    Append(out, r);
  }
  for (int32_t i = 0; i < numStereo; ++i) {
    const inchi_Stereo0D& t = s.stereo0D[i];
    KxInChIStructStereo r{};
    for (int k = 0; k < 4; ++k) r.neighbor[k] = t.neighbor[k];
    r.centralAtom = t.central_atom;
    r.type = t.type;
    r.parity = t.parity;
    Append(out, r);
  }
  // A null text has length 0, which makes this an empty range.
  out.insert(out.end(), s.szMessage, s.szMessage + header.messageLength);
  out.insert(out.end(), s.szLog, s.szLog + header.logLength);
  return out;
}

// Descriptors 0 to 2 on /dev/null, the socket kept, every other one closed: the child must hold
// no pipe or file of its parent open, and write nothing into the parent's output.
int IsolateDescriptors(int fd) {
  // Descriptors 0 to 2 are replaced below, so a socket among them first moves to 3 or higher.
  if (fd < 3) fd = fcntl(fd, F_DUPFD, 3);
  if (fd < 0) _exit(1);
  // Closes the ranges on both sides of the socket. If fd is 3 the first range runs from 3 to 2,
  // which the call rejects, and the loop closes the descriptors one by one instead.
  if (close_range(3, fd - 1, 0) != 0 || close_range(fd + 1, ~0u, 0) != 0) {
    struct rlimit limit;
    const rlim_t top = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536 ? limit.rlim_cur : 65536;
    for (rlim_t d = 3; d < top; ++d)
      if (static_cast<int>(d) != fd) close(static_cast<int>(d));
  }
  const int null = open("/dev/null", O_RDWR);
  for (int d = 0; d < 3; ++d) {
    if (null >= 0)
      dup2(null, d);
    else
      close(d);
  }
  // open may itself have returned 0, 1 or 2 if one was free; that descriptor has to stay.
  if (null > 2 && null != fd) close(null);
  return fd;
}

// Leaves only through _exit, so the exit handlers and buffered stream output inherited from the
// parent do not run a second time.
[[noreturn]] void ServeRequests(int fd) {
  // A crash is the child's own end, not a fault of the process it was forked from.
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) signal(sig, SIG_DFL);
  // The signal mask is inherited from the forking thread and may block some of these signals.
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_UNBLOCK, &all, nullptr);
#ifdef KX_INCHI_SANITIZED
  __sanitizer_set_death_callback(nullptr);
#endif
  fd = IsolateDescriptors(fd);
  static char noOptions[1] = {'\0'};
  std::vector<char> text;
  for (;;) {
    uint32_t length = 0;
    // The usual end of the child: the parent closed the socket. An oversized length ends it too,
    // before any memory is taken for it.
    if (!ReadFully(fd, &length, sizeof length) || length > KxMaxInChIRequest) _exit(0);
    // The extra byte terminates the text for the library.
    text.assign(length + 1, '\0');
    if (!ReadFully(fd, text.data(), length)) _exit(0);
    if (!WriteFully(fd, &kAck, 1)) _exit(0);
    inchi_InputINCHI input{};
    input.szInChI = text.data();
    input.szOptions = noOptions;
    inchi_OutputStruct output{};
    const int code = GetStructFromINCHI(&input, &output);
    // Copies everything out before FreeStructFromINCHI releases the arrays it reads from.
    const std::vector<char> reply = MakeReply(code, output);
    FreeStructFromINCHI(&output);
    if (!WriteFully(fd, reply.data(), reply.size())) _exit(0);
  }
}

// ---- The parent.

enum class Io { Done, Closed, TimedOut, Failed };

// Waits for the socket until the deadline; Done when it is ready.
Io WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // Worked out anew each round, so interruptions cannot stretch the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Io::TimedOut;
    pollfd p = {fd, events, 0};
    // Waits at most a minute at a time, which keeps the value within int. When poll returns 0 the
    // loop checks the deadline again.
    const int ready = poll(&p, 1, left > 60000 ? 60000 : static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Io::Failed;
    // Also reached when the peer hung up; the send or recv that follows tells the two apart.
    if (ready > 0) return Io::Done;
  }
}

// Tries to send first and waits only when the socket is full, so the deadline is looked at only
// when progress stops.
Io SendAll(int fd, const char* p, size_t n, Clock::time_point deadline) {
  while (n > 0) {
    const ssize_t put = send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      p += put;
      n -= static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const Io waited = WaitFor(fd, POLLOUT, deadline);
      if (waited != Io::Done) return waited;
      continue;
    }
    return put < 0 && (errno == EPIPE || errno == ECONNRESET) ? Io::Closed : Io::Failed;
  }
  return Io::Done;
}

// With n of 0 it returns Done without touching the socket, which lets Ask read empty arrays and
// texts the same way as others.
Io RecvAll(int fd, void* data, size_t n, Clock::time_point deadline) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    const ssize_t got = recv(fd, p, n, MSG_DONTWAIT);
    if (got > 0) {
      p += got;
      n -= static_cast<size_t>(got);
      continue;
    }
    if (got == 0) return Io::Closed;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      const Io waited = WaitFor(fd, POLLIN, deadline);
      if (waited != Io::Done) return waited;
      continue;
    }
    return errno == ECONNRESET ? Io::Closed : Io::Failed;
  }
  return Io::Done;
}

std::string EndText(int status) {
  if (WIFSIGNALED(status)) return "ended on signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  return "ended";
}

}  // namespace

KxInChIParseWorker::KxInChIParseWorker(int timeoutMs) : m_timeoutMs(timeoutMs) {}

KxInChIParseWorker::~KxInChIParseWorker() {
  // Only the process that forked the child may stop it. A copy inherited through another fork just
  // closes its own descriptor.
  if (m_pid != 0 && m_owner == getpid()) {
    StopChild(false);
  } else if (m_fd >= 0) {
    close(m_fd);
  }
}

bool KxInChIParseWorker::Parse(const std::string& inchi, KxInChIStruct& out, std::string& why) {
  if (inchi.size() > KxMaxInChIRequest) {
    why = "the text is longer than " + std::to_string(KxMaxInChIRequest) + " characters";
    return false;
  }
  for (int attempt = 0;; ++attempt) {
    if (!EnsureChild(why)) return false;
    const Exchange result = Ask(inchi, out);
    switch (result) {
      case Exchange::Answered:
        // 0 and 1 are the library's codes for success and success with a warning. After any other
        // code the answer still goes to the caller, but the next text gets a fresh child.
        if (out.code != 0 && out.code != 1) StopChild(false);
        return true;
      case Exchange::LostBeforeRequest:
        // A child that had died before this request was sent: one more, fresh, try.
        if (attempt == 0) {
          // Resets m_pid, so EnsureChild starts a new child on the second pass. A second loss is
          // reported.
          StopChild(true);
          continue;
        }
        why = "the InChI library process " + StopChild(true) + " before reading the text";
        return false;
      case Exchange::Lost:
        why = "the InChI library process " + StopChild(true) + " while reading the text";
        return false;
      case Exchange::TimedOut:
        // The child must go: a late answer left in the socket would be taken for the reply to the
        // next text.
        StopChild(false);
        // 60000 reads as "60 seconds", 1500 as "1500 milliseconds".
        why = "the InChI library gave no answer within " +
              (m_timeoutMs % 1000 == 0 ? std::to_string(m_timeoutMs / 1000) + " seconds"
                                       : std::to_string(m_timeoutMs) + " milliseconds");
        return false;
      case Exchange::Garbled:
        // After a bad header the position in the stream is unknown, so the connection cannot be
        // used again.
        StopChild(false);
        why = "the InChI library process answered out of bounds";
        return false;
    }
  }
}

bool KxInChIParseWorker::EnsureChild(std::string& why) {
  if (m_pid != 0 && m_owner != getpid()) {
    // Inherited through a fork: the child belongs to the other process.
    close(m_fd);
    m_fd = -1;
    m_pid = 0;
  }
  if (m_pid != 0) {
    int status = 0;
    // Notices and reaps a child that died between requests. ECHILD means that it was already
    // reaped elsewhere in the process.
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid || (done < 0 && errno == ECHILD)) {
      close(m_fd);
      m_fd = -1;
      m_pid = 0;
    }
  }
  return m_pid != 0 || StartChild(why);
}

bool KxInChIParseWorker::StartChild(std::string& why) {
  int ends[2];
  // SOCK_CLOEXEC keeps both ends out of programs the parent may execute later.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    why = std::string("no socket for the InChI library process: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    why = std::string("the InChI library process could not be started: ") + std::strerror(errno);
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  // Does not return. The child's copy of ends[0] is closed in IsolateDescriptors; if it stayed
  // open, the child would not see the parent close the connection.
  if (pid == 0) ServeRequests(ends[1]);
  // With this end closed in the parent, the child's death shows up as end of stream.
  close(ends[1]);
  m_fd = ends[0];
  m_pid = pid;
  m_owner = getpid();
  return true;
}

KxInChIParseWorker::Exchange KxInChIParseWorker::Ask(const std::string& inchi, KxInChIStruct& out) {
  // One deadline covers sending, parsing and the whole reply, not each step.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
  std::string request(sizeof(uint32_t), '\0');
  const uint32_t length = static_cast<uint32_t>(inchi.size());
  // The 17 characters of "InChI=1S/CH4/h1H4" make a request of 4 + 17 = 21 bytes.
  std::memcpy(&request[0], &length, sizeof length);
  request += inchi;
  // A closed socket means different things before and after the acknowledgement, so the caller
  // passes the meaning in; other errors count as Lost.
  const auto fail = [](Io io, Exchange closed) {
    return io == Io::TimedOut ? Exchange::TimedOut : io == Io::Closed ? closed : Exchange::Lost;
  };
  Io io = SendAll(m_fd, request.data(), request.size(), deadline);
  if (io != Io::Done) return fail(io, Exchange::LostBeforeRequest);
  char ack = 0;
  if ((io = RecvAll(m_fd, &ack, 1, deadline)) != Io::Done) return fail(io, Exchange::LostBeforeRequest);
  if (ack != kAck) return Exchange::Garbled;

  ReplyHeader header;
  if ((io = RecvAll(m_fd, &header, sizeof header, deadline)) != Io::Done) return fail(io, Exchange::Lost);
  // Checked before the resizes below, so a damaged header cannot demand unbounded memory.
  if (header.numAtoms < 0 || header.numAtoms > kMaxRecords || header.numStereo < 0 ||
      header.numStereo > kMaxRecords || header.messageLength > kMaxText || header.logLength > kMaxText)
    return Exchange::Garbled;
  // From here on out is overwritten, and a failure further down leaves it partly filled.
  out.code = header.code;
  out.atoms.resize(static_cast<size_t>(header.numAtoms));
  out.stereo.resize(static_cast<size_t>(header.numStereo));
  out.message.assign(header.messageLength, '\0');
  out.log.assign(header.logLength, '\0');
  if ((io = RecvAll(m_fd, out.atoms.data(), out.atoms.size() * sizeof(KxInChIStructAtom), deadline)) != Io::Done ||
      (io = RecvAll(m_fd, out.stereo.data(), out.stereo.size() * sizeof(KxInChIStructStereo), deadline)) !=
          Io::Done ||
      (io = RecvAll(m_fd, &out.message[0], out.message.size(), deadline)) != Io::Done ||
      (io = RecvAll(m_fd, &out.log[0], out.log.size(), deadline)) != Io::Done)
    return fail(io, Exchange::Lost);
  for (KxInChIStructAtom& atom : out.atoms) atom.elname[sizeof atom.elname - 1] = '\0';
  return Exchange::Answered;
}

// Closes the socket, reaps the child and returns how it ended. ending is true when the child is
// believed to be dying already; otherwise it is killed at once if still running.
std::string KxInChIParseWorker::StopChild(bool ending) {
  std::string end = "ended";
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  if (m_pid == 0) return end;
  int status = 0;
  pid_t done = waitpid(m_pid, &status, WNOHANG);
  // A child whose socket closed is on its way out: give it a moment to end by itself, so that
  // its own end (a signal, say) is the one reported.
  for (int waited = 0; ending && done == 0 && waited < 1000; ++waited) {
    // Up to 1000 waits of a millisecond, about one second in all.
    usleep(1000);
    done = waitpid(m_pid, &status, WNOHANG);
  }
  if (done == 0) {
    kill(m_pid, SIGKILL);
    do {
      // Blocks until the killed child is reaped, so that no zombie stays behind.
      done = waitpid(m_pid, &status, 0);
    } while (done < 0 && errno == EINTR);
  }
  if (done == m_pid) end = EndText(status);
  m_pid = 0;
  return end;
}

KxInChIParseWorker& KxInChIWorker() {
  // Never deleted, so no destructor runs at exit while another thread may still be using the
  // worker.
  static KxInChIParseWorker* const worker = new KxInChIParseWorker(60000);
  return *worker;
}

}  // namespace KxChem
#undef KX_INCHI_SANITIZED
