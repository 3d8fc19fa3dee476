// The transmog and write-one writers, and their instances at the end of this file.
#include "kxb/object_write_fxns.h"

#include <string>

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/query_mol.h"
#include "kxb/payload_streams.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"

namespace KxSystem {

template <class T, class U>
bool KxTransmogWriteFxn<T, U>::Write(KxPlatform::kxostream& out, const T& object,
                                     const KxBinaryIOHandler& handler) const {
  // Binding to U makes no copy; the same object is written, seen through its base.
  const U& part = object;
  return KxWriteKXBObject<U>(out, part, handler);
}

template <class T>
bool KxWriteOneFxn<T>::AddAlternative(const KxWriteFxn<T>& alternative) {
  // CreateCopy hands back a new object by its base pointer; the cast relies on the copy having the
  // same T, and the shared pointer then owns it.
  m_alternatives.emplace_back(static_cast<const KxWriteFxn<T>*>(alternative.CreateCopy()));
  return true;
}

template <class T>
bool KxWriteOneFxn<T>::Write(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler& handler) const {
  for (const std::shared_ptr<const KxWriteFxn<T>>& alternative : m_alternatives) {
    KxKXBOutputLoan tried;
    // On failure the loan's destructor drops the partial bytes, so out stays untouched.
    if (!alternative->Write(tried.stream(), object, handler)) return false;
    // Zero bytes with a true result means the alternative does not apply, so the loop goes on.
    if (tried.size() != 0) return tried.MoveTo(out);
  }
  return true;
}

// The template bodies are visible only here, so another type pair needs its own line or fails to
// link.
template class KxTransmogWriteFxn<KxChem::KxMolBase, KxBase>;
template class KxTransmogWriteFxn<KxChem::KxMCMolBase, KxChem::KxMolBase>;
template class KxTransmogWriteFxn<KxChem::KxQMolBase, KxChem::KxMolBase>;
template class KxWriteOneFxn<KxChem::KxMCMolBase>;

}  // namespace KxSystem
