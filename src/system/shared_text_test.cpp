#include "system/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace shared_text_test {

using KxSystem::KxSharedText;

// Texts of every kind the holder treats apart: empty, one byte (a NUL among them), the default
// residue name, short ones looked up among the recent, and one too long for that.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {"", " ", std::string(1, '\0'), "\xff", "UNL", "AB", "HOH",
                                                 "fifteen bytes..", "sixteen bytes..!", std::string(300, 'x')};
  return texts;
}

TEST(KxSharedText, HoldsWhatWasGivenThroughCopiesAndAssignments) {
  for (const std::string& text : Texts()) {
    KxSharedText held(text);
    EXPECT_EQ(held.Get(), text);
    KxSharedText copy = held;
    EXPECT_EQ(copy, held);
    copy.Assign("other");
    EXPECT_EQ(held.Get(), text);
    EXPECT_EQ(copy.Get(), "other");
    EXPECT_NE(copy, held);
    copy = held;
    EXPECT_EQ(copy.Get(), text);
    const KxSharedText& alias = copy;
    copy = alias;
    EXPECT_EQ(copy.Get(), text);
    KxSharedText moved(std::move(copy));
    EXPECT_EQ(moved.Get(), text);
    EXPECT_EQ(copy.Get(), "");
    // Given its own text, or a text equal to it held elsewhere, the holder keeps its node.
    const std::string* before = &held.Get();
    held.Assign(held.Get());
    held.Assign(moved.Get());
    EXPECT_EQ(&held.Get(), before);
  }
}

// More distinct short texts than the recent ones a thread keeps, set twice over: each holder
// keeps its own text when another takes its slot.
TEST(KxSharedText, RecentTextsGivenUpKeepTheirHolders) {
  std::vector<KxSharedText> held;
  constexpr int kTexts = 5000;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kTexts; ++i) held.emplace_back("t" + std::to_string(i));
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kTexts; ++i) ASSERT_EQ(held[size_t(round * kTexts + i)].Get(), "t" + std::to_string(i));
}

// Holders copied from one another on several threads, each thread also setting texts of its
// own, and all destroyed on another thread: every node is freed once (the sanitizer build sees
// a fault or a leak).
TEST(KxSharedText, CopiesLiveOnAnyThread) {
  const KxSharedText base("GLU");
  std::vector<std::vector<KxSharedText>> made(4);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < made.size(); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3000; ++i) {
        KxSharedText text = base;
        if (i % 2) text.Assign("r" + std::to_string(i % 70));
        made[t].push_back(text);
      }
    });
  for (std::thread& t : threads) t.join();
  for (unsigned t = 0; t < made.size(); ++t)
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(made[t][size_t(i)].Get(), i % 2 ? "r" + std::to_string(i % 70) : "GLU");
  made.clear();
  EXPECT_EQ(base.Get(), "GLU");
}

// A thread's object destroyed after the thread's recent texts (made before them, so destroyed
// after) sets and compares texts as any other: the texts given up with the recent ones are not
// read again.
TEST(KxSharedText, TextsSetAfterTheThreadsRecentOnesWent) {
  struct LateHolder {
    bool* ok;
    ~LateHolder() {
      KxSharedText a("HG21"), b(std::string("HG21"));
      b.Assign("HG22");
      *ok = a.Get() == "HG21" && b.Get() == "HG22" && a != b;
    }
  };
  bool ok = false;
  std::thread([&ok] {
    thread_local LateHolder late{nullptr};
    late.ok = &ok;
    KxSharedText early("HG21");  // the recent texts begin after the late holder
  }).join();
  EXPECT_TRUE(ok);
}

}  // namespace shared_text_test
