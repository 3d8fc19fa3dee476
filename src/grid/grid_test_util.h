// Helpers of the grid tests: what a grid operation printed on the standard error stream, and
// CCP4 maps put together word by word.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// A CCP4 map written word by word, as other programs write them.
struct MapFile {
  int counts[3] = {2, 3, 4};
  int mode = 2;
  int starts[3] = {0, 0, 0};
  int intervals[3] = {20, 20, 20};
  float cell[6] = {20, 20, 20, 90, 90, 90};
  int axes[3] = {1, 2, 3};
  float stats[3] = {-1, 1, 0};  // AMIN, AMAX, AMEAN
  int ispg = 1;
  int nsymbt = 0;
  int extended = -1;  // bytes written between the header and the values; -1: NSYMBT of them
  float arms = 0.5f;
  bool bigEndian = false;
  std::vector<float> values;      // mode 2, file order; by default 0, 1, 2, ...
  std::vector<signed char> bytes;  // mode 0

  std::string Bytes() const {
    std::string out;
    auto word = [&](const void* p) {
      char w[4];
      std::memcpy(w, p, 4);
      if (bigEndian) std::swap(w[0], w[3]), std::swap(w[1], w[2]);
      out.append(w, 4);
    };
    auto i = [&](int v) { word(&v); };
    auto f = [&](float v) { word(&v); };
    for (int v : counts) i(v);
    i(mode);
    for (int v : starts) i(v);
    for (int v : intervals) i(v);
    for (float v : cell) f(v);
    for (int v : axes) i(v);
    for (float v : stats) f(v);
    i(ispg);
    i(nsymbt);
    for (int w = 25; w <= 52; ++w) i(0);
    out += "MAP ";
    out += bigEndian ? std::string("\x11\x11\0\0", 4) : std::string("\x44\x41\0\0", 4);
    f(arms);
    i(1);
    out += std::string(800, ' ').replace(0, 5, "label");
    out += std::string(size_t(std::max(extended < 0 ? nsymbt : extended, 0)), 'S');
    if (mode == 0) {
      for (signed char b : bytes) out += char(b);
    } else if (!values.empty()) {
      for (float v : values) f(v);
    } else {
      const std::int64_t count = std::int64_t(counts[0]) * counts[1] * counts[2];
      for (std::int64_t n = 0; n < std::min<std::int64_t>(count, 4096); ++n) f(float(n));
    }
    return out;
  }
};

}  // namespace KxGridTest
