/*
 * Checks the wildcard matcher in two ways: a table of text, pattern and expected answer runs in
 * the test process, and two patterns with three stars run in child processes, where the exit code
 * carries the answer and the error stream the warning.
 */
#include "system/string_match.h"

#include <gtest/gtest.h>

#include "system/error_handler.h"

using namespace KxSystem;

namespace {

TEST(StringMatch, Wildcards) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"aba", "ab*ba", true},  // prefix and suffix may overlap
      {"abc", "a*", true},     {"abc", "*c", true},    {"abc", "*b*", true},
      {"abc", "a**", true},    {"ac", "a*b*c", false}, {"abc", "a*b*c", true},
      {"axbyc", "a*b*c", true}, {"ABC", "abc", false}, {"", "", true},
      {"", "*", true},         {"abc", "", false},     {"abc", "abd", false},
      {"a", "ab*", false},     {"bc", "*abc", false},  {"abc", "*", true},
      {"abcd", "a*x*d", false}, {"xbc", "a*b*c*", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KxStringMatch(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

TEST(StringMatchDeathTest, MoreThanTwoStarsWarnsAfterThePrefixMatched) {
  // The warning goes to the standard-error stream; a child process lets us read it.
  EXPECT_EXIT(
      {
        bool m = KxStringMatch("abc", "a*b*c*");
        std::exit(m ? 1 : 0);
      },
      ::testing::ExitedWithCode(0),
      "^Warning: KxStringMatch doesn't support more than two wildcards, \\*'s, in a pattern\n$");
  // The fixed prefix "a" already fails on "xbc", so the text is no match and the error stream must
  // stay empty.
  EXPECT_EXIT(
      {
        bool m = KxStringMatch("xbc", "a*b*c*");
        std::exit(m ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
