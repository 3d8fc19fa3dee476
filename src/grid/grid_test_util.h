// What a grid operation printed on the standard error stream, for the grid tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_stream.h"

namespace KxGridTest {

template <class F>
std::string Stderr(F&& run) {
  testing::internal::CaptureStderr();
  run();
  return testing::internal::GetCapturedStderr();
}

// reader over bytes into grid, with what it printed into *warnings.
template <class Grid>
bool ReadBytes(bool (*reader)(KxPlatform::kxistream&, Grid&), const std::string& bytes, Grid& grid,
               std::string* warnings) {
  KxPlatform::kxisstream in;
  in.open(bytes);
  bool ok = false;
  *warnings = Stderr([&] { ok = reader(in, grid); });
  return ok;
}

}  // namespace KxGridTest
