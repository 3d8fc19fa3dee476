// The record dispatch, and its instances: every object type that KXB reads or writes has its
// line at the end of this file.
#include "kxb/record_dispatch.h"

#include <cstdint>
#include <type_traits>

#include "chem/layout/ring_dictionary_options.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/query_mol.h"
#include "chem/search/screen.h"
#include "grid/gaussian_container_base.h"
#include "grid/multi_grid.h"
#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "kxb/binary_io_handler.h"
#include "kxb/expr_records.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/record_nesting.h"
#include "kxb/unknown_kxb_data.h"
#include "platform/byte_stream.h"
#include "system/annotation.h"
#include "system/base.h"
#include "system/bit_vector.h"
#include "system/container.h"

namespace KxSystem {

namespace {

// keeper is the object as a KxBase when it keeps unknown records, else null.
KXBReturn ReadOneRecord(KxPlatform::kxistream& in, void* object, uint64_t typeId, KxBase* keeper,
                        const KxBinaryIOHandler& handler) {
  // Lives until this function returns and so spans the reader's call below; a reader that calls
  // KxBinaryReadRecord for nested records adds its level on top of this one.
  const KxKXBNestingLevel level;
  if (!level.Entered()) return KXBIncorrectSize;
  char name[kKXBTagNameSize];
  unsigned char code = 0;
  // An empty name alone is no failure: a record may carry just a code, and an unknown one is kept
  // with that code.
  if (!KXBReadTag(in, name, &code) || (name[0] == 0 && code == 0)) return KXBReadTagFailed;
  const uint64_t length = KXBReadDataLength(in, UINT32_MAX);
  // What is left of the input decides the status: a tag and the byte 0x80 as the last bytes give
  // KXBEndOfFile, the same two bytes before another record give KXBReadLengthFailed.
  if (length == 0) return in.peek() < 0 ? KXBEndOfFile : KXBReadLengthFailed;
  if (const KxReadFxnBase* reader = handler.FindReader(name, typeId))
    return reader->ReadRecord(in, object, static_cast<size_t>(length), handler);
  // Takes the payload off the stream even when it will be dropped, so that the next read starts at
  // the next tag.
  const KxUnknownKXBData unknown(in, typeId, static_cast<size_t>(length), name, code);
  if (!unknown.HasData()) return KXBReadLengthFailed;
  if (keeper) {
    KxAddUnknownKXBData(unknown, *keeper);
  } else {
    KxDiscardUnknownKXBData(unknown);
  }
  return KXBSuccess;
}

}  // namespace

template <class T>
KXBReturn KxBinaryReadRecord(KxPlatform::kxistream& in, T& object, const KxBinaryIOHandler& handler) {
  // Converted while T is still known, because a void* cannot be turned into a pointer to a base
  // class later.
  KxBase* keeper = nullptr;
  if constexpr (std::is_base_of_v<KxBase, T>) keeper = &object;
  // Pointer and type id must come from the same T, because KxReadFxn<T> casts the void* straight
  // back to T*. A query passed as a KxMolBase reference is therefore matched with KxMolBase
  // readers, not with KxQMolBase ones.
  return ReadOneRecord(in, static_cast<void*>(&object), KxTypeId<T>(), keeper, handler);
}

template <class T>
bool KxWriteKXBObject(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler& handler) {
  // The lookup goes by the static type T, not by the object's dynamic type.
  const KxWriteFxnBase* writer = handler.FindWriter(KxTypeId<T>());
  if (!writer) writer = &handler.DefaultWriter();
  return writer->WriteObject(out, static_cast<const void*>(&object), handler);
}

// The templates are defined in this source file, so other files can link only against the
// instances made below; a type without a line compiles there but does not link.
#define KX_KXB_RECORD_DISPATCH(T)                                                                      \
  template KXBReturn KxBinaryReadRecord<T>(KxPlatform::kxistream&, T&, const KxBinaryIOHandler&);      \
  template bool KxWriteKXBObject<T>(KxPlatform::kxostream&, const T&, const KxBinaryIOHandler&)

KX_KXB_RECORD_DISPATCH(KxBase);
KX_KXB_RECORD_DISPATCH(KxContainer);
KX_KXB_RECORD_DISPATCH(KxHeader);
KX_KXB_RECORD_DISPATCH(KxChem::KxMolBase);
KX_KXB_RECORD_DISPATCH(KxChem::KxMCMolBase);
KX_KXB_RECORD_DISPATCH(KxChem::KxQMolBase);
KX_KXB_RECORD_DISPATCH(KxBitVector);
KX_KXB_RECORD_DISPATCH(KxChem::KxSubSearchScreen);
KX_KXB_RECORD_DISPATCH(KxAnnotation);
KX_KXB_RECORD_DISPATCH(KxGrid<int>);
KX_KXB_RECORD_DISPATCH(KxGrid<float>);
KX_KXB_RECORD_DISPATCH(KxMultiGrid<int>);
KX_KXB_RECORD_DISPATCH(KxMultiGrid<float>);
KX_KXB_RECORD_DISPATCH(KxFixedMultiGrid<float>);
KX_KXB_RECORD_DISPATCH(KxScalarGrid);
KX_KXB_RECORD_DISPATCH(KxSkewGrid);
KX_KXB_RECORD_DISPATCH(KxVellGrid);
KX_KXB_RECORD_DISPATCH(KxGaussianBase);
KX_KXB_RECORD_DISPATCH(KxGaussianContainerBase);
KX_KXB_RECORD_DISPATCH(KxChem::Kx2DRingDictionaryCreatorOptions);

// Expression records are read through their own pointer instance (expr_records.h); their writes
// go through the common one.
template bool KxWriteKXBObject<KxChem::KxExprBase>(KxPlatform::kxostream&, const KxChem::KxExprBase&,
                                                   const KxBinaryIOHandler&);

#undef KX_KXB_RECORD_DISPATCH

}  // namespace KxSystem
