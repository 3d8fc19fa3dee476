// The generic-data value records, and their instances: each value type has its line at the
// end of this file.
#include "kxb/base_kxb_fxn.h"

#include <cstdint>
#include <memory>

#include "chem/layout/ring_dictionary_options.h"
#include "chem/model/mol_handles.h"
#include "chem/search/screen.h"
#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "kxb/binary_io_handler.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/payload_streams.h"
#include "kxb/record_dispatch.h"
#include "kxb/whole_record_write.h"
#include "platform/memory_stream.h"
#include "system/annotation.h"
#include "system/base.h"
#include "system/bit_vector.h"
#include "system/container.h"

namespace KxSystem {

namespace {

// The record type that holds a value, and the value's part of that type.
template <class T>
struct KxBaseKXBValue {
  using Record = T;
  static Record& Of(T& value) { return value; }
  static const Record& Of(const T& value) { return value; }
};

// A handle is stored as the molecule it points to. Dereferencing a const handle still gives a
// mutable molecule, so this one function serves Read, which fills it, and Write.
template <>
struct KxBaseKXBValue<KxChem::KxGraphMol> {
  using Record = KxChem::KxMolBase;
  static Record& Of(const KxChem::KxGraphMol& value) { return *value; }
};

template <>
struct KxBaseKXBValue<KxChem::KxMol> {
  using Record = KxChem::KxMCMolBase;
  static Record& Of(const KxChem::KxMol& value) { return *value; }
};

}  // namespace

template <class T>
KXBReturn KxBaseKXBReadFxn<T>::Read(KxPlatform::kxistream& in, KxBase& object, size_t length,
                                    const KxBinaryIOHandler& handler) const {
  if (length == 0) return KXBSuccess;
  // The whole payload is taken out of in first and parsed from memory, so a malformed name or
  // value cannot make the parsing run on into the next record.
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan entry(payload.data(), payload.size());
  char name[kKXBTagNameSize];
  unsigned char code = 0;
  if (KXBReadTag(entry.stream(), name, &code)) {
    T value{};
    const KXBReturn status = KxBinaryReadRecord(entry.stream(), KxBaseKXBValue<T>::Of(value), handler);
    // The value was read into a local, so returning here leaves no half-filled entry on object.
    if (status != KXBSuccess) return status;
    object.AddData<T>(KxGetTag(name), value);
  } else if (entry.stream().peek() < 0 && name[0] != 0) {
    // Reached when the tag read fails with the input used up and a nonempty name in the buffer. A
    // failure with bytes left over stores nothing.
    object.AddData<T>(KxGetTag(name), T{});
  }
  return KXBSuccess;
}

template <class T>
bool KxBaseKXBWriteFxn<T>::Write(KxPlatform::kxostream& out, const KxBaseData& entry,
                                 const KxBinaryIOHandler& handler) const {
  // The ids are compared before the cast, so an entry with another id is passed over even where
  // the cast would succeed.
  const auto* held = entry.GetType() == KxTypeId<T>() ? dynamic_cast<const KxBaseDataT<T>*>(&entry) : nullptr;
  if (!held) return true;
  KxKXBOutputLoan value;
  // Tag and value are gathered in memory; out is touched only after both have succeeded.
  if (!KXBWriteTag(value.stream(), KxGetTagName(entry.GetTag())) ||
      !KxWriteKXBObject(value.stream(), KxBaseKXBValue<T>::Of(held->GetValue()), handler))
    return false;
  return KxWriteWholeKXBRecord(out, m_tag.c_str(), value);
}

template <class T>
bool KxBinaryIOHandler::AddBaseKXBFunctors(const char* tag) {
  // Both functors get the same tag and meet the same length limit, so a tag that is too long is
  // refused at the writer and the reader is not tried: no half-registered pair.
  return AdoptTypedWriter(std::make_unique<KxBaseKXBWriteFxn<T>>(tag)) &&
         AdoptReader(std::make_unique<KxBaseKXBReadFxn<T>>(tag));
}

// The member templates are defined in this file, so a type needs a line here to have code to link
// against. One stored through another record type also needs its KxBaseKXBValue specialization
// above.
#define KX_BASE_KXB_VALUE(T)                \
  template class KxBaseKXBReadFxn<T>;       \
  template class KxBaseKXBWriteFxn<T>;      \
  template bool KxBinaryIOHandler::AddBaseKXBFunctors<T>(const char*)

KX_BASE_KXB_VALUE(KxBitVector);
KX_BASE_KXB_VALUE(KxContainer);
KX_BASE_KXB_VALUE(KxChem::KxGraphMol);
KX_BASE_KXB_VALUE(KxHeader);
KX_BASE_KXB_VALUE(KxChem::KxMol);
KX_BASE_KXB_VALUE(KxChem::KxSubSearchScreen);
KX_BASE_KXB_VALUE(KxAnnotation);
KX_BASE_KXB_VALUE(KxScalarGrid);
KX_BASE_KXB_VALUE(KxSkewGrid);
KX_BASE_KXB_VALUE(KxVellGrid);
KX_BASE_KXB_VALUE(KxChem::Kx2DRingDictionaryCreatorOptions);

#undef KX_BASE_KXB_VALUE

}  // namespace KxSystem
