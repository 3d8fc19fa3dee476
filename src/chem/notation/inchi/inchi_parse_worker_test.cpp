/*
 * Drives a worker through the ways its child can end: a refused text, a crash, a kill between
 * texts, a time-out, the worker's destruction and a fork of the owner. The tests judge by process
 * ids, waitpid and the descriptors listed under /proc, so they need Linux. Each test has its own
 * worker, whose child starts with the first parse. Where a child's end is checked, its id is read
 * beforehand, since the worker forgets it afterwards.
 */
#include "chem/notation/inchi/inchi_parse_worker.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

using namespace KxChem;

const char kEthanol[] = "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3";
// The repeat count 999 goes past the two CH4 of the formula; the library dies on it with the
// SIGSEGV that the crash test expects.
const char kCrash[] = "InChI=1S/2CH4/h999*1H4";

// Counts the entries of the process's descriptor directory that do not start with a dot. A
// directory that cannot be opened, as for a process already gone, also gives 0.
unsigned OpenDescriptors(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  unsigned n = 0;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n - (pid == getpid() ? 1 : 0);  // the directory being read
}

// A child that has been reaped is no child of ours any more.
bool IsReaped(pid_t pid) {
  int status;
  // WNOHANG returns 0 for a child still running, so the test cannot hang. A dead child not yet
  // reaped gives false once, but this very call reaps it, so asking again would give true.
  return waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD;
}

struct Answer {
  bool ok;
  KxInChIStruct s;
  std::string why;
};

Answer Ask(KxInChIParseWorker& worker, const std::string& text) {
  Answer a;
  a.ok = worker.Parse(text, a.s, a.why);
  return a;
}

TEST(InChIParseWorker, AnswersComeFromOneChildUntilTheLibraryRefusesAText) {
  KxInChIParseWorker worker(10000);
  EXPECT_EQ(worker.ChildPid(), 0);
  Answer a = Ask(worker, kEthanol);
  ASSERT_TRUE(a.ok) << a.why;
  EXPECT_EQ(a.s.code, 0);
  EXPECT_EQ(a.s.atoms.size(), 3u);
  const pid_t child = worker.ChildPid();
  ASSERT_GT(child, 0);
  // The child holds its socket and the three standard descriptors, nothing of ours.
  EXPECT_EQ(OpenDescriptors(child), 4u);
  EXPECT_TRUE(Ask(worker, kEthanol).ok);
  EXPECT_EQ(worker.ChildPid(), child);

  // The connection layer names atom 9 where the formula has three heavy atoms. The refusal is
  // still an answer, so Parse is true, but the child is gone before Parse returns.
  Answer refused = Ask(worker, "InChI=1S/C2H6O/c1-2-9");
  EXPECT_TRUE(refused.ok);
  EXPECT_EQ(refused.s.code, -1);
  EXPECT_FALSE(refused.s.log.empty());
  EXPECT_EQ(worker.ChildPid(), 0);
  EXPECT_TRUE(IsReaped(child));
}

TEST(InChIParseWorker, ACrashIsAFailedParseAndTheNextTextGetsANewChild) {
  KxInChIParseWorker worker(10000);
  ASSERT_TRUE(Ask(worker, kEthanol).ok);
  const pid_t first = worker.ChildPid();
  Answer crash = Ask(worker, kCrash);
  EXPECT_FALSE(crash.ok);
  EXPECT_EQ(crash.why, "the InChI library process ended on signal " + std::to_string(SIGSEGV) +
                           " while reading the text");
  EXPECT_TRUE(IsReaped(first));
  EXPECT_TRUE(Ask(worker, kEthanol).ok);
  EXPECT_NE(worker.ChildPid(), first);
}

TEST(InChIParseWorker, AChildKilledBetweenTextsIsReplacedUnnoticed) {
  KxInChIParseWorker worker(10000);
  ASSERT_TRUE(Ask(worker, kEthanol).ok);
  const pid_t first = worker.ChildPid();
  // The text is not to blame for this loss, so the parse has to succeed on a new child, unlike
  // after a crash while reading.
  kill(first, SIGKILL);
  Answer a = Ask(worker, kEthanol);
  EXPECT_TRUE(a.ok) << a.why;
  EXPECT_TRUE(IsReaped(first));
  EXPECT_NE(worker.ChildPid(), first);
}

TEST(InChIParseWorker, ASilentChildIsKilledAtTheTimeOut) {
  KxInChIParseWorker worker(3000);
  ASSERT_TRUE(Ask(worker, kEthanol).ok);
  const pid_t first = worker.ChildPid();
  // A stopped child keeps its socket open, so neither an answer nor a close arrives and only the
  // time-out ends the wait. SIGKILL ends a stopped process too.
  kill(first, SIGSTOP);
  Answer a = Ask(worker, kEthanol);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.why, "the InChI library gave no answer within 3 seconds");
  EXPECT_TRUE(IsReaped(first));
  EXPECT_TRUE(Ask(worker, kEthanol).ok);
}

TEST(InChIParseWorker, NothingOutlivesTheWorker) {
  // Counted before the worker exists, so a socket left open by the crashed child or by its
  // successor would show as a higher count at the end.
  const unsigned before = OpenDescriptors(getpid());
  pid_t child;
  {
    KxInChIParseWorker worker(10000);
    ASSERT_TRUE(Ask(worker, kEthanol).ok);
    Ask(worker, kCrash);
    ASSERT_TRUE(Ask(worker, kEthanol).ok);
    child = worker.ChildPid();
  }
  EXPECT_TRUE(IsReaped(child));
  EXPECT_EQ(OpenDescriptors(getpid()), before);
}

TEST(InChIParseWorker, AForkedProcessGetsAChildOfItsOwn) {
  KxInChIParseWorker worker(10000);
  ASSERT_TRUE(Ask(worker, kEthanol).ok);
  const pid_t parentsChild = worker.ChildPid();
  const pid_t forked = fork();
  ASSERT_GE(forked, 0);
  if (forked == 0) {
    const bool ok = Ask(worker, kEthanol).ok && worker.ChildPid() != parentsChild;
    // _exit skips the exit handlers and destructors copied from the parent; the outcome travels
    // back as the exit status.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(forked, &status, 0), forked);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(kill(parentsChild, 0), 0);  // the parent's child is untouched
  EXPECT_TRUE(Ask(worker, kEthanol).ok);
  EXPECT_EQ(worker.ChildPid(), parentsChild);
}

TEST(InChIParseWorker, OverlongTextsAreNotSent) {
  KxInChIParseWorker worker(10000);
  // One character over the limit. No child id afterwards shows that the length is checked before a
  // child is forked.
  Answer a = Ask(worker, std::string(KxMaxInChIRequest + 1, 'C'));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(worker.ChildPid(), 0);
}

}  // namespace
