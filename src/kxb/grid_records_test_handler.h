// Test, fuzz and benchmark helper: handlers holding the grid records, with the regular grid and
// generic-data records as the standard registration enters them (generic-data writer and readers
// first, then per grid kind its record, value, geometry and "KxBase" readers, then the grid
// writers).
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

template <class G, class Data>
void AddGridReaders(KxBinaryIOHandler& handler, const char* tag, const char* dataTag) {
  handler.AddReader(KxGridReadFxn<G>(tag));
  handler.AddReader(Data(dataTag));
  handler.AddReader(KxGridBaseReadFxn<G>("KxGridBase"));
  handler.AddReader(KxGroupReadFxn<G, KxBase>("KxBase"));
}

inline void AddStandardGridRecords(KxBinaryIOHandler& handler) {
  KxCollectWriteFxn<KxBase> base(false, "", "KxBase");
  base.AddWriter(KxBasePODWriteFxn());
  handler.AddWriter(base);
  handler.AddReader(KxBasePODReadFxn<KxBase>());
  handler.AddReader(KxGroupReadFxn<KxBase, KxBase>("KxBase"));
  AddGridReaders<KxGrid<int>, KxGridDataReadFxn<int>>(handler, "KxIntGrid", "KxIntGridData");
  AddGridReaders<KxMultiGrid<int>, KxMultiGridDataReadFxn<int>>(handler, "KxIntMultiGrid", "KxIntMultiGridData");
  AddGridReaders<KxGrid<float>, KxGridDataReadFxn<float>>(handler, "KxFloatGrid", "KxFloatGridData");
  AddGridReaders<KxMultiGrid<float>, KxMultiGridDataReadFxn<float>>(handler, "KxFloatMultiGrid",
                                                                     "KxFloatMultiGridData");
  handler.AddWriter(KxGridWriteFxn<KxGrid<int>>("KxIntGrid", "KxIntGridData"));
  handler.AddWriter(KxMultiGridWriteFxn<KxMultiGrid<int>>("KxIntMultiGrid", "KxIntMultiGridData"));
  handler.AddWriter(KxGridWriteFxn<KxGrid<float>>("KxFloatGrid", "KxFloatGridData"));
  handler.AddWriter(KxMultiGridWriteFxn<KxMultiGrid<float>>("KxFloatMultiGrid", "KxFloatMultiGridData"));
  handler.AddWriter(KxMultiGridWriteFxn<KxFixedMultiGrid<float>>("KxFloatMultiGrid", "KxFloatMultiGridData"));
}

// The handler of a stream as far as grids go: the grid initializer's functors, then the standard
// grid set; made once.
inline const KxBinaryIOHandler& GridKXBHandler() {
  static const KxBinaryIOHandler handler = [] {
    KxBinaryIOHandler h;
    KxRegisterGridKXBFunctors(h);
    AddStandardGridRecords(h);
    return h;
  }();
  return handler;
}

}  // namespace kxb_test
}  // namespace KxSystem
