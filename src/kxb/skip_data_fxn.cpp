/*
 * Steps the stream over a record's payload and leaves the object as it was.
 */
#include "kxb/skip_data_fxn.h"

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "platform/byte_stream.h"
#include "system/base.h"

namespace KxSystem {

template <class T>
KXBReturn KxBSkipData<T>::Read(KxPlatform::kxistream& in, T&, size_t length, const KxBinaryIOHandler&) const {
  in.skip(static_cast<int64_t>(length));
  return KXBSuccess;
}

// Read is defined here and not in the header, so a further T needs its own line.
template class KxBSkipData<KxChem::KxMolBase>;
template class KxBSkipData<KxBase>;
template class KxBSkipData<KxChem::KxMCMolBase>;

}  // namespace KxSystem
