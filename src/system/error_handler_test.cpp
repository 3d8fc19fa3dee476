/*
 * Checks prefixes, counters, thresholds, copying and redirection on a private handler that writes
 * to a string stream. Exits of the process are checked in death tests, which run their statement
 * in a child process and match its status and standard-error text. Those use the global handler,
 * and what they change in it stays in the child.
 */
#include "system/error_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/memory_stream.h"

using namespace KxSystem;
using KxPlatform::kxosstream;

namespace {

// A handler of its own on a string stream, so that output and counts are those of one test.
struct Captured {
  // Order matters: impl keeps a pointer to out and handler one to impl, and members are destroyed
  // in reverse. The false flag stops handler from deleting impl, a plain member.
  kxosstream out;
  KxErrorHandlerStreamImpl impl{&out};
  KxErrorHandler handler{&impl, false};
  std::string Take() {
    std::string s = out.str();
    out.clear();
    return s;
  }
};

TEST(ErrorHandler, PrefixesAndCountsByLevel) {
  Captured c;
  c.handler.KxSetErrorLevel(0);
  // With the flag set, level 5 would exit the test process, as levels 6 and 7 would; hence those
  // two are not in the table.
  c.impl.SetFatal(false);
  struct Case {
    unsigned level;
    const char* written;
    unsigned counter;
  };
  // Level 0 is looked up through counter 9, since GetCount(0) returns a sum; level 5 through 4, as
  // it is counted after its change to a warning.
  const Case cases[] = {
      {0, "Unknown Error Level(0): t\n", 9}, {1, "Debug: t\n", 1},
      {2, "t\n", 2},                         {3, "t\n", 3},
      {4, "Warning: t\n", 4},                {5, "Warning: t\n", 4},
      {8, "", 8},                            {9, "Unknown Error Level(9): t\n", 9},
      {12, "Unknown Error Level(12): t\n", 12},
  };
  for (const Case& k : cases) {
    unsigned before = c.impl.GetCount(k.counter);
    c.handler.Msg(k.level, "t");
    EXPECT_EQ(c.Take(), k.written) << "level " << k.level;
    EXPECT_EQ(c.impl.GetCount(k.counter), before + 1) << "level " << k.level;
  }
  // Counter 0 takes levels 0, 9 and 12; GetCount(0) is the sum of the known levels only.
  EXPECT_EQ(c.impl.GetCount(9), 3u);
  // Levels 1, 2, 3, 4 and 8 give five, and level 5 counted as 4 makes six.
  EXPECT_EQ(c.impl.GetCount(0), 6u);
  c.impl.ResetCounts();
  EXPECT_EQ(c.impl.GetCount(0), 0u);
  EXPECT_EQ(c.impl.GetCount(4), 0u);
  EXPECT_EQ(c.impl.GetCount(100), 3u);
}

TEST(ErrorHandler, DefaultThresholdHidesDebugAndVerbose) {
  Captured c;
  EXPECT_EQ(c.handler.KxGetErrorLevel(), 3u);
  c.handler.KxDebug("d %d", 1);
  c.handler.KxVerbose("v %d", 2);
  EXPECT_EQ(c.Take(), "");
  EXPECT_EQ(c.impl.GetCount(0), 0u);
  c.handler.KxWarning("n=%d", 5);
  EXPECT_EQ(c.Take(), "Warning: n=5\n");
  EXPECT_EQ(c.impl.GetCount(4), 1u);
}

TEST(ErrorHandler, ThresholdIsPerThread) {
  Captured c;
  c.handler.KxSetErrorLevel(1);
  std::thread other([&] {
    EXPECT_EQ(c.handler.KxGetErrorLevel(), 3u);
    c.handler.KxDebug("from other");
  });
  other.join();
  EXPECT_EQ(c.Take(), "");
  c.handler.KxDebug("x=%s", "y");
  EXPECT_EQ(c.Take(), "Debug: x=y\n");
}

TEST(ErrorHandler, StringOverloadIsNotFormattedAndStopsAtNul) {
  Captured c;
  c.handler.KxWarning(std::string("100%d done"));
  EXPECT_EQ(c.Take(), "Warning: 100%d done\n");
  c.handler.KxWarning(std::string("head\0tail", 9));
  EXPECT_EQ(c.Take(), "Warning: head\n");
}

TEST(ErrorHandler, LongMessagesAreCutToTheBuffer) {
  Captured c;
  std::string big(20000, 'x');
  c.handler.KxWarning("%s", big.c_str());
  // The buffer's last byte holds the terminator, leaving 8191; the prefix is added later and does
  // not count towards it.
  EXPECT_EQ(c.Take(), "Warning: " + std::string(8191, 'x') + "\n");
}

TEST(ErrorHandler, HiddenErrorIsNotPromotedAndReturns) {
  Captured c;
  c.handler.KxSetErrorLevel(6);
  c.handler.KxError("boom");
  EXPECT_EQ(c.Take(), "");
  EXPECT_EQ(c.impl.GetCount(0), 0u);
}

TEST(ErrorHandler, CopyKeepsCallersThresholdAndCounts) {
  Captured c;
  c.handler.KxSetErrorLevel(1);
  c.handler.KxWarning("w");
  std::unique_ptr<KxErrorHandlerImplBase> copy(c.impl.CreateCopy());
  EXPECT_EQ(copy->GetLevel(), 1u);
  EXPECT_EQ(copy->GetCount(4), 1u);
  EXPECT_TRUE(copy->GetFatal());
  copy->SetLevel(4);
  EXPECT_EQ(c.impl.GetLevel(), 1u);
  // This thread never set a level on the copy, so it sees 3, neither the copied 1 nor the 4 set
  // above.
  std::thread other([&] { EXPECT_EQ(copy->GetLevel(), 3u); });
  other.join();
}

TEST(ErrorHandler, OutputCanBeRedirected) {
  Captured c;
  kxosstream other;
  c.impl.SetOutput(&other);
  c.handler.KxWarning("to the other stream");
  EXPECT_EQ(other.str(), "Warning: to the other stream\n");
  EXPECT_EQ(c.Take(), "");
  EXPECT_EQ(c.impl.GetCount(4), 1u);
  c.impl.SetOutput(&c.out);
  c.handler.KxWarning("back");
  EXPECT_EQ(c.Take(), "Warning: back\n");
}

TEST(ErrorHandlerDeathTest, ErrorIsFatal) {
  EXPECT_EXIT(KxError("boom %d", 7), ::testing::ExitedWithCode(1), "^Fatal: boom 7\n$");
}

TEST(ErrorHandlerDeathTest, HiddenFatalAndUsageLevelsStillExit) {
  EXPECT_EXIT(KxGlobalErrorHandler.Msg(7, "run me"), ::testing::ExitedWithCode(0),
              "^Usage: run me\n$");
  EXPECT_EXIT(
      {
        KxSetErrorLevel(9);
        KxGlobalErrorHandler.Msg(6, "quiet");
      },
      ::testing::ExitedWithCode(1), "^$");
  EXPECT_EXIT(
      {
        KxSetErrorLevel(9);
        KxGlobalErrorHandler.Msg(7, "quiet");
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST(ErrorHandlerDeathTest, ClearedFatalFlagTurnsErrorIntoWarning) {
  // The child's exit status carries the result: 3 if KxError returned and was counted once as a
  // warning, 4 for another count.
  EXPECT_EXIT(
      {
        KxGlobalErrorHandler.GetImpl()->SetFatal(false);
        KxError("soft");
        std::exit(KxGlobalErrorHandler.GetImpl()->GetCount(4) == 1 ? 3 : 4);
      },
      ::testing::ExitedWithCode(3), "^Warning: soft\n$");
}

}  // namespace
