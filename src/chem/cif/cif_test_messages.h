// Test helper: what an operation prints through the global error handler, Debug level included.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "system/error_handler.h"

namespace KxChem {

template <class Operation>
std::string MessagesOf(Operation&& operation) {
  const unsigned level = KxSystem::KxGetErrorLevel();
  KxSystem::KxSetErrorLevel(1);
  testing::internal::CaptureStderr();
  operation();
  std::string messages = testing::internal::GetCapturedStderr();
  KxSystem::KxSetErrorLevel(level);
  return messages;
}

}  // namespace KxChem
