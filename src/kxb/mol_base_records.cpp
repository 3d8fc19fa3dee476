#include "kxb/mol_base_records.h"

#include "kxb/kxb_payload.h"
#include "kxb/mol_ct_records.h"
#include "kxb/object_write_fxns.h"
#include "kxb/payload_streams.h"
#include "kxb/record_dispatch.h"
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

KxCollectWriteFxn<KxChem::KxMolBase> KxMakeMolBaseWriteFxn() {
  KxCollectWriteFxn<KxChem::KxMolBase> mol(false, "", "KxMolBase");
  // The records of the other aspects take their places between these as their writers come:
  // title; atom names, atom types, integer atom and bond types (only under their feature bits);
  // residues (newest form first); SD, PDB and CIF tag data; partial charges; energy; radii; the
  // per-atom and per-bond generic data; coordinates; dimension; rotors; styles; groups, group
  // data and reaction components; the substructure screen.
  mol.AddWriter(KxTransmogWriteFxn<KxChem::KxMolBase, KxBase>());
  mol.AddWriter(KxMolCTWriteFxn());
  mol.AddWriter(KxUnknownDataWriteFxn<KxChem::KxMolBase>());
  return mol;
}

}  // namespace KxSystem
