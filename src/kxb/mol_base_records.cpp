/*
 * Reads and writes a molecule as one container of nested records. Reading takes the whole payload
 * into memory and hands its records one by one to the handler's readers, which all work on the
 * same molecule. Writing is driven by a table of sub-writers, filtered by option bits and adopted
 * in table order by a collect writer, so that order becomes the order in the file and in the later
 * read.
 */
#include "kxb/mol_base_records.h"

#include <memory>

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
#include "kxb/sub_writer_rows.h"
#include "kxb/unknown_data_write_fxn.h"
#include "platform/memory_stream.h"

namespace KxSystem {

KXBReturn KxMolBaseReadFxn::Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                                 const KxBinaryIOHandler& handler) const {
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  // Comes after the size check, so a short payload leaves the molecule as it was, and before the
  // nested records, so that theirs can override it.
  mol.SetDimension(3);
  KxKXBInputLoan records(payload.data(), payload.size());
  KXBReturn status = KXBSuccess;
  // Works on the payload's bytes and not on in, so a nested record that fails does not move the
  // outer stream.
  while (status == KXBSuccess && records.stream().peek() >= 0)
    status = KxBinaryReadRecord<KxChem::KxMolBase>(records.stream(), mol, handler);
  return status;
}

namespace {

constexpr unsigned kMolWritesAtomIntTypes = 1;
constexpr unsigned kMolWritesBondIntTypes = 2;

template <class W>
constexpr std::unique_ptr<KxWriteFxnBase> (*kNewMolSubWriter)() = &KxNewSubWriter<KxWriteFxnBase, W>;

// Row order matters to the readers. The connection table must precede rows that set values on
// atoms or bonds, which need those to exist, and the dimension must follow the coordinates, whose
// reader sets it to 3. The second field names the option a row needs, 0 for none.
const KxSubWriterRow<KxWriteFxnBase> kMolSubWriters[] = {
    {kNewMolSubWriter<KxTransmogWriteFxn<KxChem::KxMolBase, KxBase>>, 0},
    {kNewMolSubWriter<KxMolTitleWriteFxn>, 0},
    {kNewMolSubWriter<KxMolCTWriteFxn>, 0},
    {kNewMolSubWriter<KxMolAtomNamesWriteFxn>, 0},
    {kNewMolSubWriter<KxMolAtomTypesWriteFxn>, 0},
    {kNewMolSubWriter<KxMolAtomIntTypeWriteFxn>, kMolWritesAtomIntTypes},
    {kNewMolSubWriter<KxMolBondIntTypeWriteFxn>, kMolWritesBondIntTypes},
    {kNewMolSubWriter<KxMolResidueWriteFxnV3>, 0},
    {kNewMolSubWriter<KxMolResidueWriteFxnV2>, 0},
    {kNewMolSubWriter<KxMolSDDataWriteFxn>, 0},
    {kNewMolSubWriter<KxMolPDBDataWriteFxn>, 0},
    {kNewMolSubWriter<KxMolCIFBlockWriteFxn>, 0},
    {kNewMolSubWriter<KxMolPartialChargeWriteFxn>, 0},
    {kNewMolSubWriter<KxMolEnergyWriteFxn>, 0},
    {kNewMolSubWriter<KxMolRadiiWriteFxn>, 0},
    {kNewMolSubWriter<KxMolAtomPODWriteFxn>, 0},
    {kNewMolSubWriter<KxMolBondPODWriteFxn>, 0},
    {kNewMolSubWriter<KxMolFloatCoordWriteFxn>, 0},
    {kNewMolSubWriter<KxMolDimensionWriteFxn>, 0},
    {kNewMolSubWriter<KxMolRotorWriteFxn>, 0},
    // The style records belong to the display layer above this one; without it they stay kept
    // records and are written with the others at the end.
    {&KxNewMolStyleWriter, 0},
    // The group data refers to the groups by their place among those the group record stores.
    {kNewMolSubWriter<KxMolKxGroupBaseWriteFxn>, 0},
    {kNewMolSubWriter<KxMolKxGroupPODWriteFxn>, 0},
    {kNewMolSubWriter<KxMolRxnComponentWriteFxn>, 0},
    {kNewMolSubWriter<KxPrimarySubSearchScreenWriteFxn>, 0},
    {kNewMolSubWriter<KxUnknownDataWriteFxn<KxChem::KxMolBase>>, 0},
};

}  // namespace

KxCollectWriteFxn<KxChem::KxMolBase> KxMakeMolBaseWriteFxn(bool atomIntTypes, bool bondIntTypes) {
  KxCollectWriteFxn<KxChem::KxMolBase> mol(false, "", "KxMolBase");
  // Both flags together give 3, the defaults give 0, which leaves out the two integer type rows.
  const unsigned options = (atomIntTypes ? kMolWritesAtomIntTypes : 0) | (bondIntTypes ? kMolWritesBondIntTypes : 0);
  KxAddSubWriterRows(kMolSubWriters, options, [&mol](std::unique_ptr<KxWriteFxnBase> writer) { mol.AdoptWriter(std::move(writer)); });
  return mol;
}

}  // namespace KxSystem
