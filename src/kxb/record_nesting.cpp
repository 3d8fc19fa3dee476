/*
 * Counts nested record reads on each thread, each level object raising the count and lowering it
 * again.
 */
#include "kxb/record_nesting.h"

#include "system/error_handler.h"

namespace KxSystem {

namespace {

constexpr unsigned kMaxRecordNesting = 64;

thread_local unsigned t_recordNesting = 0;

}  // namespace

KxKXBNestingLevel::KxKXBNestingLevel() : m_entered(t_recordNesting < kMaxRecordNesting) {
  if (m_entered) {
    ++t_recordNesting;
  } else {
    KxWarning("KxBinary records nested deeper than 64 levels");
  }
}

KxKXBNestingLevel::~KxKXBNestingLevel() {
  // A refused level was never added, so it must not be subtracted.
  if (m_entered) --t_recordNesting;
}

}  // namespace KxSystem
