// Test helper: a handler holding the molecule record functors built so far, readers in their
// lookup order and then the writers, as the standard set will register them. Shared by the
// tests and the fuzz target of the molecule records.
#pragma once

#include "kxb/base_pod_fxn.h"
#include "kxb/binary_io_handler.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/group_read_fxn.h"
#include "kxb/mol_base_records.h"
#include "kxb/mol_ct_records.h"
#include "kxb/unknown_data_write_fxn.h"
#include "system/container.h"

namespace KxSystem {
namespace kxb_test {

inline void KxAddMolRecordFunctors(KxBinaryIOHandler& handler) {
  handler.AddReader(KxMolBaseReadFxn());
  handler.AddReader(KxMolCTReadFxn());
  handler.AddReader(KxBasePODReadFxn<KxBase>());
  handler.AddReader(KxBasePODReadFxn<KxChem::KxMolBase>());
  handler.AddReader(KxGroupReadFxn<KxChem::KxMolBase, KxBase>("KxBase"));
  handler.AddReader(KxGroupReadFxn<KxContainer, KxBase>("KxBase"));
  handler.AddReader(KxGroupReadFxn<KxBase, KxBase>("KxBase"));

  KxCollectWriteFxn<KxBase> base(false, "", "KxBase");
  base.AddWriter(KxBasePODWriteFxn());
  base.AddWriter(KxUnknownDataWriteFxn<KxBase>());
  handler.AddWriter(base);
  handler.AddWriter(KxMakeMolBaseWriteFxn());
}

inline const KxBinaryIOHandler& KxMolRecordTestHandler() {
  static const KxBinaryIOHandler handler = [] {
    KxBinaryIOHandler h;
    KxAddMolRecordFunctors(h);
    return h;
  }();
  return handler;
}

}  // namespace kxb_test
}  // namespace KxSystem
