// Fuzz target: the first byte picks the object (the four regular grid kinds, a scalar, skew or
// Vell grid, a Gaussian, a Gaussian container), the rest is read as one of its records through
// a handler with the grid records. What was read is written back; those bytes must read again
// and write back the same (see WritesBackExactly for the one exception).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "grid/gaussian.h"
#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "kxb/binary_io_handler.h"
#include "kxb/gaussian_test_container.h"
#include "kxb/grid_records_test_handler.h"
#include "kxb/record_dispatch.h"
#include "kxb/vell_grid_records.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

const KxBinaryIOHandler& Handler() { return kxb_test::GridKXBHandler(); }

template <class T>
std::string Written(const T& object) {
  KxPlatform::kxosstream out;
  if (!KxWriteKXBObject<T>(out, object, Handler())) {
    std::fprintf(stderr, "grid records: what was read does not write\n");
    std::abort();
  }
  return out.str();
}

// A Vell grid whose set counts in use exceed the sets it holds (a later record shrank them)
// writes counts that only a payload as long as the one it came from can back: such grids are
// read and written for memory safety only.
bool WritesBackExactly(const KxVellGrid& g) {
  return unsigned(g.GetNumFloatGrids()) <= g.GetFloatMultiGrid().GetNumGrids() &&
         unsigned(g.GetNumIntGrids()) <= g.GetIntMultiGrid().GetNumGrids();
}
bool WritesBackExactly(const KxSkewGrid& g) { return WritesBackExactly(*g.GetImpl().grid); }
template <class T>
bool WritesBackExactly(const T&) {
  return true;
}

// Record type R, object O.
template <class R, class O = R>
void RoundTrip(const std::string& bytes) {
  O first;
  R& firstRecord = first;
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  if (KxBinaryReadRecord<R>(in, firstRecord, Handler()) != KXBSuccess) return;
  const std::string written = Written<R>(first);
  if (!WritesBackExactly(first)) return;
  O second;
  R& secondRecord = second;
  KxPlatform::kxisstream again;
  again.open(written.data(), written.size(), false);
  if (KxBinaryReadRecord<R>(again, secondRecord, Handler()) != KXBSuccess) {
    std::fprintf(stderr, "grid records: what was written back does not read\n");
    std::abort();
  }
  if (Written<R>(second) != written) {
    std::fprintf(stderr, "grid records: what was written back reads otherwise\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 9) {
    case 0: RoundTrip<KxGrid<int>>(bytes); break;
    case 1: RoundTrip<KxGrid<float>>(bytes); break;
    case 2: RoundTrip<KxMultiGrid<int>>(bytes); break;
    case 3: RoundTrip<KxMultiGrid<float>>(bytes); break;
    case 4: RoundTrip<KxScalarGrid>(bytes); break;
    case 5: RoundTrip<KxSkewGrid>(bytes); break;
    case 6: RoundTrip<KxVellGrid>(bytes); break;
    case 7: RoundTrip<KxGaussianBase, KxGaussian>(bytes); break;
    default: RoundTrip<KxGaussianContainerBase, kxb_test::GaussianList>(bytes); break;
  }
  return 0;
}
