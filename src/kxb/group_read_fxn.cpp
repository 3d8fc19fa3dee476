// The group readers, and their instances: each container type that KXB reads has its line at
// the end of this file.
#include "kxb/group_read_fxn.h"

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "grid/grid.h"
#include "grid/multi_grid.h"
#include "grid/vell_grid.h"
#include "kxb/kxb_payload.h"
#include "kxb/payload_streams.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "system/annotation.h"
#include "system/container.h"

namespace KxSystem {

// The nested reads are dispatched on U, not T: a pair such as KxGrid<int> and KxBase reads the
// inner records with the readers for KxBase.
template <class T, class U>
KXBReturn KxGroupReadFxn<T, U>::Read(KxPlatform::kxistream& in, T& object, size_t length,
                                     const KxBinaryIOHandler& handler) const {
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  // Declared after the payload, so it is destroyed first and cannot outlive the bytes it was
  // given.
  KxKXBInputLoan records(payload.data(), payload.size());
  U& part = object;
  KXBReturn status = KXBSuccess;
  // A negative peek means the payload is used up, so an empty one skips the loop and gives
  // success.
  while (status == KXBSuccess && records.stream().peek() >= 0)
    status = KxBinaryReadRecord<U>(records.stream(), part, handler);
  return status;
}

// Read is defined only in this source file, so a pair used elsewhere, as in the default tables,
// needs its line here or the program does not link. U must be T or an accessible base of it, as
// part binds to the object itself.
template class KxGroupReadFxn<KxChem::KxMolBase, KxBase>;
template class KxGroupReadFxn<KxContainer, KxBase>;
template class KxGroupReadFxn<KxBase, KxBase>;
template class KxGroupReadFxn<KxContainer, KxContainer>;
template class KxGroupReadFxn<KxHeader, KxHeader>;
template class KxGroupReadFxn<KxChem::KxMCMolBase, KxChem::KxMolBase>;
template class KxGroupReadFxn<KxAnnotation, KxAnnotation>;
template class KxGroupReadFxn<KxGrid<int>, KxBase>;
template class KxGroupReadFxn<KxGrid<float>, KxBase>;
template class KxGroupReadFxn<KxMultiGrid<int>, KxBase>;
template class KxGroupReadFxn<KxMultiGrid<float>, KxBase>;
template class KxGroupReadFxn<KxVellGrid, KxBase>;
template class KxGroupReadFxn<KxGrid<int>, KxGrid<int>>;
template class KxGroupReadFxn<KxGrid<float>, KxGrid<float>>;
template class KxGroupReadFxn<KxMultiGrid<int>, KxMultiGrid<int>>;
template class KxGroupReadFxn<KxMultiGrid<float>, KxMultiGrid<float>>;
template class KxGroupReadFxn<KxVellGrid, KxVellGrid>;

}  // namespace KxSystem
