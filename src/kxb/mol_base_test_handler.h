// Test helper: a handler holding the molecule record functors built so far, readers in their
// lookup order and then the writers (the query molecule's among them), then the bit-vector and
// screen functors, as the standard set will register them. Shared by the tests and the fuzz
// targets of the molecule, expression and screen records.
#pragma once

#include "kxb/base_pod_fxn.h"
#include "kxb/binary_io_handler.h"
#include "kxb/bit_vector_records.h"
#include "kxb/cart_conf_records.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/expr_records.h"
#include "kxb/group_read_fxn.h"
#include "kxb/mcmol_base_records.h"
#include "kxb/mcmol_conf_records.h"
#include "kxb/mol_attribute_records.h"
#include "kxb/mol_base_records.h"
#include "kxb/mol_coord_records.h"
#include "kxb/mol_ct_records.h"
#include "kxb/mol_group_records.h"
#include "kxb/mol_pod_records.h"
#include "kxb/mol_residue_records.h"
#include "kxb/mol_rotor_records.h"
#include "kxb/mol_rxn_records.h"
#include "kxb/mol_tag_data_records.h"
#include "kxb/mol_title_records.h"
#include "kxb/object_write_fxns.h"
#include "kxb/qmol_expr_records.h"
#include "kxb/screen_records.h"
#include "kxb/style_record_hook.h"
#include "kxb/torsion_conf_records.h"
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
  handler.AddReader(KxMolRotorReadFxn());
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
  handler.AddReader(KxPrimarySubSearchScreenReadFxn());
  handler.AddReader(KxGroupReadFxn<KxContainer, KxBase>("KxBase"));
  handler.AddReader(KxGroupReadFxn<KxBase, KxBase>("KxBase"));
  handler.AddReader(KxExprReadFxn());
  handler.AddReader(KxQMolExprReadFxn());

  KxCollectWriteFxn<KxBase> base(false, "", "KxBase");
  base.AddWriter(KxBasePODWriteFxn());
  base.AddWriter(KxUnknownDataWriteFxn<KxBase>());
  handler.AddWriter(base);
  handler.AddWriter(KxMakeMolBaseWriteFxn(intTypes, intTypes));
  KxCollectWriteFxn<KxChem::KxQMolBase> query(false, "", "KxQMolBase");
  query.AddWriter(KxTransmogWriteFxn<KxChem::KxQMolBase, KxChem::KxMolBase>());
  query.AddWriter(KxQMolExprWriteFxn());
  query.AddWriter(KxUnknownDataWriteFxn<KxChem::KxQMolBase>());
  handler.AddWriter(query);
  handler.AddWriter(KxExprWriteFxn());

  handler.AddReader(KxBitVectorReadFxn());
  handler.AddWriter(KxBitVectorWriteFxn());
  handler.AddBaseKXBFunctors<KxBitVector>("KxBaseKxBitVector");
  handler.AddReader(KxSubSearchScreenReadFxn());
  handler.AddWriter(KxSubSearchScreenWriteFxn());
  handler.AddBaseKXBFunctors<KxChem::KxSubSearchScreen>("KxBaseKxSubSearchScreen");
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

// The multi-conformer molecule functors built so far, after those of the molecule: readers in
// their lookup order, then the container writer in the given form. With keepOffsets the rotor
// offset readers keep the offsets on the conformers, as a handler with that feature bit does;
// otherwise they strip them, as the default set does.
inline void KxAddMCMolRecordFunctors(KxBinaryIOHandler& handler, bool keepOffsets,
                                     KxMCMolCompression compression = KxMCMolCompression::kNone) {
  handler.AddReader(KxMCMolCartConfReadFxn());
  handler.AddReader(KxMCMolCartConfDoubleReadFxn());
  handler.AddReader(KxMCMolCartConfHalfFloatReadFxn());
  handler.AddReader(KxMCMolBaseReadFxn("KxMCMolBase"));
  handler.AddReader(KxMCMolBaseReadFxn("zKxMCMolBase"));
  handler.AddReader(KxMCMolBaseReadFxn("zstdKxMCMolBase"));
  handler.AddReader(KxMCMolConfPODReadFxn());
  handler.AddReader(KxMCMolConfSDDataReadFxn());
  handler.AddReader(KxMCMolConfPDBDataReadFxn());
  handler.AddReader(KxMCMolConfCIFBlockReadFxn());
  handler.AddReader(KxMCMolConfEnergyReadFxn());
  handler.AddReader(KxMCMolConfDimensionReadFxn());
  if (const KxStyleKXBFunctors* styles = KxGetStyleKXBFunctors())
    handler.AddReader(*styles->newMCMolReader());
  handler.AddReader(KxMCMolKxGroupBaseReadFxn());
  handler.AddReader(KxMCMolKxGroupPODReadFxn());
  handler.AddReader(KxMCMolRxnComponentReadFxn());
  if (keepOffsets) {
    handler.AddReader(KxMCMolConfTorsionsReadFxn());
    handler.AddReader(KxMCMolConfTorsionsDoubleReadFxn());
    handler.AddReader(KxMCMolConfTorsionsHalfFloatReadFxn());
    handler.AddReader(KxMCMolConfTorsionsCompressedReadFxn());
    handler.AddReader(KxMCMolConfTorsionsDoubleCompressedReadFxn());
    handler.AddReader(KxMCMolConfTorsionsHalfFloatCompressedReadFxn());
  } else {
    handler.AddReader(KxMCMolConfTorsionsDefaultReadFxn());
    handler.AddReader(KxMCMolConfTorsionsDoubleDefaultReadFxn());
    handler.AddReader(KxMCMolConfTorsionsHalfFloatDefaultReadFxn());
    handler.AddReader(KxMCMolConfTorsionsDefaultCompressedReadFxn());
    handler.AddReader(KxMCMolConfTorsionsDoubleDefaultCompressedReadFxn());
    handler.AddReader(KxMCMolConfTorsionsHalfFloatDefaultCompressedReadFxn());
  }
  handler.AddReader(KxMCMolBaseGroupReadFxn());
  handler.AddWriter(KxMakeMCMolBaseWriteFxn(compression));
}

// The molecule handler with the multi-conformer functors added, for each container form.
inline const KxBinaryIOHandler& KxMCMolRecordTestHandler(bool keepOffsets,
                                                         KxMCMolCompression compression = KxMCMolCompression::kNone) {
  static const auto make = [](bool keep, KxMCMolCompression form) {
    KxBinaryIOHandler h;
    KxAddMolRecordFunctors(h);
    KxAddMCMolRecordFunctors(h, keep, form);
    return h;
  };
  static const KxBinaryIOHandler handlers[2][3] = {
      {make(false, KxMCMolCompression::kNone), make(false, KxMCMolCompression::kGzip),
       make(false, KxMCMolCompression::kZstd)},
      {make(true, KxMCMolCompression::kNone), make(true, KxMCMolCompression::kGzip),
       make(true, KxMCMolCompression::kZstd)}};
  return handlers[keepOffsets ? 1 : 0][static_cast<int>(compression)];
}

}  // namespace kxb_test
}  // namespace KxSystem
