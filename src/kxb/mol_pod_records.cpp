/*
 * Reads and writes the generic data of single atoms and bonds through two templates, one per
 * direction, which the four functors at the end instantiate for KxAtomBase or KxBondBase. Writing
 * walks the elements in order and emits a record for each one with data to store; reading takes
 * one such record and finds its element again from the leading position.
 */
#include "kxb/mol_pod_records.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "kxb/generic_data_kxb.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/leading_varint.h"
#include "kxb/mol_attribute_elements.h"
#include "kxb/payload_streams.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxMolBase;

namespace {

template <class E>
struct PODRecord;
template <>
struct PODRecord<KxAtomBase> {
  static constexpr const char* kTag = "KxAtomPOD";
  // The status of a position past the last atom.
  static constexpr KXBReturn kPastLast = KXBIncorrectSize;
};
template <>
struct PODRecord<KxBondBase> {
  static constexpr const char* kTag = "KxBondPOD";
  // For bonds, a position past the end and a missing index give the same status; for atoms they
  // differ.
  static constexpr KXBReturn kPastLast = KXBNoParentClass;
};

template <class E>
KXBReturn ReadPODRecord(KxPlatform::kxistream& in, KxMolBase& mol, size_t length) {
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  std::uint32_t position;
  if (!KxReadLeadingVarint(loan.stream(), payload.data(), position)) return KXBIncorrectSize;
  // Counted before stepping, so that no position walks an iterator beyond its end.
  if (position >= KxMolElements<E>::Count(mol)) return PODRecord<E>::kPastLast;
  KxIter<E> walk(KxMolElements<E>::Walk(mol));
  walk.Get()->StepForward(position);
  // Position and index differ once something was deleted, and the index wins. With atom 1 of five
  // gone, position 3 reaches index 4, so Find looks up index 3; position 1 reaches index 2, and
  // Find has no index 1 to return.
  E* target = walk && walk->GetIdx() == position ? *walk : KxMolElements<E>::Find(mol, position);
  if (!target) return KXBNoParentClass;
  // What is left after the position's own bytes, which number one to five, is the block.
  const std::uint64_t block = payload.size() - static_cast<std::uint64_t>(loan.stream().tell());
  return KxReadGenericDataKXBDefault(loan.stream(), *target, block);
}

// The record's tag as written, made once; never destroyed (trivially destructible), as molecules
// may be written from the destructors of static objects.
template <class E>
std::string_view PODRecordTag() {
  struct Encoded {
    char bytes[kKXBTagBytesMax];
    size_t size;
  };
  // One static per element type, initialised on first use. The returned view points into it and so
  // stays valid after the call.
  static const Encoded tag = [] {
    Encoded made{};
    made.size = KXBEncodeTag(PODRecord<E>::kTag, std::strlen(PODRecord<E>::kTag),
                             reinterpret_cast<unsigned char*>(made.bytes));
    return made;
  }();
  return std::string_view(tag.bytes, tag.size);
}

template <class E>
bool WritePODRecords(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler& handler) {
  const std::string_view tag = PODRecordTag<E>();
  unsigned position = 0;
  KxUnnamedTagMemo unnamed;
  bool written = true;
  KxMolElements<E>::ForEach(mol, [&](const E& e) {
    // Counted before the early return, so elements without data still use up a position: data on
    // atoms 0 and 7 alone is written with positions 0 and 7.
    const unsigned at = position++;
    // Most atoms and bonds write nothing, and are told so by a look at their tags alone.
    if (!written || !KxHasKXBGenericData(e, unnamed)) return;
    // After a failure the walk goes on without writing, and the records already in the stream stay
    // there.
    if (!KxWriteGenericDataKXBAt(out, e, tag, at, handler)) written = false;
  });
  return written;
}

}  // namespace

KXBReturn KxMolAtomPODReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                    const KxBinaryIOHandler&) const {
  return ReadPODRecord<KxAtomBase>(in, mol, length);
}

bool KxMolAtomPODWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler& handler) const {
  return WritePODRecords<KxAtomBase>(out, mol, handler);
}

KXBReturn KxMolBondPODReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                    const KxBinaryIOHandler&) const {
  return ReadPODRecord<KxBondBase>(in, mol, length);
}

bool KxMolBondPODWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler& handler) const {
  return WritePODRecords<KxBondBase>(out, mol, handler);
}

}  // namespace KxSystem
