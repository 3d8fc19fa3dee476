// What a grid operation printed on the standard error stream, for the grid tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace KxGridTest {

template <class F>
std::string Stderr(F&& run) {
  testing::internal::CaptureStderr();
  run();
  return testing::internal::GetCapturedStderr();
}

}  // namespace KxGridTest
