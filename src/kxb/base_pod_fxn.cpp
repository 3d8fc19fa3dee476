// The "KxBasePOD" functors, and their instances: each object type whose generic data has a
// record of its own has its line at the end of this file.
#include "kxb/base_pod_fxn.h"

#include "chem/model/mol_base.h"
#include "kxb/generic_data_kxb.h"
#include "system/annotation.h"
#include "system/container.h"

namespace KxSystem {

template <class T>
KXBReturn KxBasePODReadFxn<T>::Read(KxPlatform::kxistream& in, T& object, size_t length,
                                    const KxBinaryIOHandler& handler) const {
  return KxReadGenericDataKXB(in, object, length, handler);
}

template <class T>
bool KxBaseWriteFxn<T>::Write(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler& handler) const {
  return KxWriteGenericDataKXB(out, object, GetTag(), handler);
}

template class KxBasePODReadFxn<KxBase>;
template class KxBasePODReadFxn<KxChem::KxMolBase>;
template class KxBasePODReadFxn<KxContainer>;
template class KxBasePODReadFxn<KxHeader>;
template class KxBasePODReadFxn<KxAnnotation>;
template class KxBaseWriteFxn<KxBase>;
template class KxBaseWriteFxn<KxContainer>;
template class KxBaseWriteFxn<KxHeader>;
template class KxBaseWriteFxn<KxAnnotation>;

}  // namespace KxSystem
