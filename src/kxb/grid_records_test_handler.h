// Test, fuzz and benchmark helper: handlers holding the grid records, the regular grid kinds
// and generic data as the standard registration enters them.
#pragma once

#include "grid/grid.h"
#include "grid/multi_grid.h"
#include "kxb/base_pod_fxn.h"
#include "kxb/binary_io_handler.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/grid_records.h"
#include "kxb/group_read_fxn.h"
#include "kxb/vell_grid_records.h"

namespace KxSystem {
namespace kxb_test {

// The standard set alone, without the scalar, skew and Vell grid functors.
inline void AddStandardGridRecords(KxBinaryIOHandler& handler) { handler.SetupDefaults(false, false); }

// The handler of a stream: every default initializer, the grid records' first; made once.
inline const KxBinaryIOHandler& GridKXBHandler() {
  static const KxBinaryIOHandler handler = [] {
    KxBinaryIOHandler h;
    KxBinaryIOHandler::RunDefaultInitializers(h);
    return h;
  }();
  return handler;
}

}  // namespace kxb_test
}  // namespace KxSystem
