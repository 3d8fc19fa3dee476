#include "kxb/mol_base_records.h"

#include "kxb/kxb_payload.h"
#include "kxb/mol_attribute_records.h"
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
#include "kxb/payload_streams.h"
#include "kxb/record_dispatch.h"
#include "kxb/screen_records.h"
#include "kxb/style_record_hook.h"
#include "kxb/unknown_data_write_fxn.h"
#include "platform/memory_stream.h"

namespace KxSystem {

KXBReturn KxMolBaseReadFxn::Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                                 const KxBinaryIOHandler& handler) const {
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  mol.SetDimension(3);
  KxKXBInputLoan records(payload.data(), payload.size());
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && records.stream().peek() >= 0)
    status = KxBinaryReadRecord<KxChem::KxMolBase>(records.stream(), mol, handler);
  return status;
}

KxCollectWriteFxn<KxChem::KxMolBase> KxMakeMolBaseWriteFxn(bool atomIntTypes, bool bondIntTypes) {
  KxCollectWriteFxn<KxChem::KxMolBase> mol(false, "", "KxMolBase");
  mol.AddWriter(KxTransmogWriteFxn<KxChem::KxMolBase, KxBase>());
  mol.AddWriter(KxMolTitleWriteFxn());
  mol.AddWriter(KxMolCTWriteFxn());
  mol.AddWriter(KxMolAtomNamesWriteFxn());
  mol.AddWriter(KxMolAtomTypesWriteFxn());
  if (atomIntTypes) mol.AddWriter(KxMolAtomIntTypeWriteFxn());
  if (bondIntTypes) mol.AddWriter(KxMolBondIntTypeWriteFxn());
  mol.AddWriter(KxMolResidueWriteFxnV3());
  mol.AddWriter(KxMolResidueWriteFxnV2());
  mol.AddWriter(KxMolSDDataWriteFxn());
  mol.AddWriter(KxMolPDBDataWriteFxn());
  mol.AddWriter(KxMolCIFBlockWriteFxn());
  mol.AddWriter(KxMolPartialChargeWriteFxn());
  mol.AddWriter(KxMolEnergyWriteFxn());
  mol.AddWriter(KxMolRadiiWriteFxn());
  mol.AddWriter(KxMolAtomPODWriteFxn());
  mol.AddWriter(KxMolBondPODWriteFxn());
  mol.AddWriter(KxMolFloatCoordWriteFxn());
  mol.AddWriter(KxMolDimensionWriteFxn());
  mol.AddWriter(KxMolRotorWriteFxn());
  // The style records belong to the display layer above this one; without it they stay kept
  // records and are written with the others at the end.
  if (const KxStyleKXBFunctors* styles = KxGetStyleKXBFunctors())
    mol.AddWriter(*styles->newMolWriter());
  // The group data refers to the groups by their place among those the group record stores.
  mol.AddWriter(KxMolKxGroupBaseWriteFxn());
  mol.AddWriter(KxMolKxGroupPODWriteFxn());
  mol.AddWriter(KxMolRxnComponentWriteFxn());
  mol.AddWriter(KxPrimarySubSearchScreenWriteFxn());
  mol.AddWriter(KxUnknownDataWriteFxn<KxChem::KxMolBase>());
  return mol;
}

}  // namespace KxSystem
