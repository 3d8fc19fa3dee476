// Test helper: a handler holding the molecule record functors built so far, readers in their
// lookup order and then the writers, as the standard set will register them. Shared by the
// tests and the fuzz target of the molecule records.
#pragma once

#include "kxb/base_pod_fxn.h"
#include "kxb/binary_io_handler.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/group_read_fxn.h"
#include "kxb/mol_attribute_records.h"
#include "kxb/mol_base_records.h"
#include "kxb/mol_coord_records.h"
#include "kxb/mol_ct_records.h"
#include "kxb/mol_group_records.h"
#include "kxb/mol_pod_records.h"
#include "kxb/mol_residue_records.h"
#include "kxb/mol_rxn_records.h"
#include "kxb/mol_tag_data_records.h"
#include "kxb/mol_title_records.h"
#include "kxb/style_record_hook.h"
#include "kxb/unknown_data_write_fxn.h"
#include "system/container.h"

namespace KxSystem {
namespace kxb_test {

inline void KxAddMolRecordFunctors(KxBinaryIOHandler& handler, bool intTypes = false) {
  handler.AddReader(KxMolBaseReadFxn());
  handler.AddReader(KxMolTitleReadFxn());
  handler.AddReader(KxMolCTReadFxn());
  handler.AddReader(KxMolFloatCoordReadFxn());
  handler.AddReader(KxMolAtomNamesReadFxn());
  handler.AddReader(KxMolAtomTypesReadFxn());
  handler.AddReader(KxMolAtomIntTypeReadFxn());
  handler.AddReader(KxMolBondIntTypeReadFxn());
  handler.AddReader(KxMolResidueReadFxnV3());
  handler.AddReader(KxMolResidueReadFxnV2());
  handler.AddReader(KxMolResidueReadFxn());
  handler.AddReader(KxMolPartialChargeReadFxn());
  handler.AddReader(KxMolEnergyReadFxn());
  handler.AddReader(KxMolRadiiReadFxn());
  handler.AddReader(KxMolDimensionReadFxn());
  handler.AddReader(KxBasePODReadFxn<KxBase>());
  handler.AddReader(KxBasePODReadFxn<KxChem::KxMolBase>());
  handler.AddReader(KxMolSDDataReadFxn());
  handler.AddReader(KxMolPDBDataReadFxn());
  handler.AddReader(KxMolCIFBlockReadFxn());
  handler.AddReader(KxMolAtomPODReadFxn());
  handler.AddReader(KxMolBondPODReadFxn());
  if (const KxStyleKXBFunctors* styles = KxGetStyleKXBFunctors())
    handler.AddReader(*styles->newMolReader());
  handler.AddReader(KxMolKxGroupBaseReadFxn());
  handler.AddReader(KxMolKxGroupPODReadFxn());
  handler.AddReader(KxMolRxnComponentReadFxn());
  handler.AddReader(KxGroupReadFxn<KxChem::KxMolBase, KxBase>("KxBase"));
  handler.AddReader(KxGroupReadFxn<KxContainer, KxBase>("KxBase"));
  handler.AddReader(KxGroupReadFxn<KxBase, KxBase>("KxBase"));

  KxCollectWriteFxn<KxBase> base(false, "", "KxBase");
  base.AddWriter(KxBasePODWriteFxn());
  base.AddWriter(KxUnknownDataWriteFxn<KxBase>());
  handler.AddWriter(base);
  handler.AddWriter(KxMakeMolBaseWriteFxn(intTypes, intTypes));
}

// The handler of the default set, or with intTypes one whose molecule writer also writes the
// integer atom and bond types, as a handler with those feature bits does.
inline const KxBinaryIOHandler& KxMolRecordTestHandler(bool intTypes = false) {
  static const auto make = [](bool withIntTypes) {
    KxBinaryIOHandler h;
    KxAddMolRecordFunctors(h, withIntTypes);
    return h;
  };
  static const KxBinaryIOHandler plain = make(false);
  static const KxBinaryIOHandler withIntTypes = make(true);
  return intTypes ? withIntTypes : plain;
}

}  // namespace kxb_test
}  // namespace KxSystem
