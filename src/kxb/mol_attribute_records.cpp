/*
 * Moves one value per atom or bond between a molecule and a tagged binary record. Two pairs of
 * templates do the work, one for 4-byte numbers and one for zero-terminated texts; the public
 * functors below only supply the getter or setter, the tag or warning text, and the test for
 * whether there is anything to write. Values carry no index, so both directions depend on walking
 * the same elements in the same order, and the atoms or bonds must exist before a reader runs.
 */
#include "kxb/mol_attribute_records.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "kxb/byte_order_marks.h"
#include "kxb/mol_attribute_elements.h"
#include "kxb/mol_write_survey.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "platform/byte_stream.h"
#include "platform/byte_swap_io.h"
#include "platform/temp_array.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxMolBase;

namespace {

// A non-zero bond type makes the record worth writing.
bool AttributeValueSet(int v) { return v != 0; }

// Chosen by the stored type V, not by what the getter returns: float arrays take the host's float
// mark, integer arrays take 1. The reader makes the same split when it interprets the byte.
template <class T>
unsigned char AttributeMark() {
  return std::is_same_v<T, float> ? KxHostFloatOrderMark() : static_cast<unsigned char>(1);
}

// Whether some bond holds the value: the atoms' attributes come from the molecule's survey.
template <class Get>
bool SomeBondHolds(const KxMolBase& mol, Get get) {
  // Stops at the first bond with a non-zero value, so a full walk happens only when no earlier
  // bond has one.
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
    if (AttributeValueSet(get(**b))) return true;
  return false;
}

// V is what the record stores (int or float), Get what the element answers; held tells whether
// some element holds a value.
template <class E, class V, class Get>
void WriteAttributeNumbers(KxPlatform::kxostream& out, const KxMolBase& mol, const char* tag, bool held, Get get) {
  // Leaves before the tag goes out, so an attribute nobody holds costs no bytes at all.
  if (!held) return;
  // Gathered before anything is written, because the length precedes the data. Count only sizes
  // the reservation; the length comes from the values actually walked.
  std::vector<V> values;
  values.reserve(KxMolElements<E>::Count(mol));
  for (KxIter<E> e(KxMolElements<E>::Walk(mol)); e; ++e) values.push_back(static_cast<V>(get(**e)));
  KXBWriteTag(out, tag);
  // Four bytes per value plus the mark: 10 atoms give 41.
  KXBWriteDataLength(out, std::uint64_t(values.size()) * 4 + 1);
  out.put(AttributeMark<V>());
  // Written in host order without swapping; a reader with another order reverses the values
  // itself.
  out.write(values.data(), values.size() * sizeof(V));
}

template <class E, class V, class Set>
KXBReturn ReadAttributeNumbers(KxPlatform::kxistream& in, KxMolBase& mol, size_t length, const char* corrupt,
                               Set set) {
  // Must come before the subtraction below, which would wrap round for a length of 0.
  if (length == 0) return KXBSuccess;
  const int mark = in.get();
  if (mark < 0) return KXBIncorrectSize;
  const std::uint64_t count = KxMolElements<E>::Count(mol);
  // The mark is left out of the comparison: for 3 atoms a length of 13 leaves 12, which is 4 * 3.
  // The 64-bit count keeps the product from overflowing.
  if (std::uint64_t(length) - 1 != 4 * count) {
    KxWarning("%s", corrupt);
    return KXBIncorrectSize;
  }
  const bool swap = std::is_same_v<V, float> ? KxFloatOrderDiffers(mark) : KxIntOrderDiffers(mark);
  // Sized by the molecule, which the payload length was just checked to match.
  KxPlatform::KxTempArray scratch(static_cast<size_t>(4 * count));
  // The whole array is read before the first set, so a stream that ends early leaves the molecule
  // as it was.
  if (!KxPlatform::KxReadSwapped32(in, scratch.data(), static_cast<size_t>(4 * count), swap)) return KXBIncorrectSize;
  const unsigned char* next = static_cast<const unsigned char*>(scratch.data());
  for (KxIter<E> e(KxMolElements<E>::Walk(mol)); e; ++e, next += 4) {
    V value;
    // Copied bytewise, since the scratch bytes are not objects of type V.
    std::memcpy(&value, next, sizeof value);
    set(**e, value);
  }
  return KXBSuccess;
}

template <class Get>
void WriteAttributeTexts(KxPlatform::kxostream& out, const KxMolBase& mol, const char* tag, KxAtomAttribute attribute,
                         Get get) {
  if (!mol.HasAtoms() || !KxMolAtomsHold(mol, attribute)) return;
  std::string texts;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    // A null text still gets its terminator, which keeps later texts on their own atoms: "CA",
    // null, "N" become CA, 0, 0, N, 0, five bytes in all.
    if (const char* text = get(**a)) texts += text;
    texts.push_back('\0');
  }
  KXBWriteTag(out, tag);
  // The length counts the terminators. There is no order mark, as single bytes have no byte order.
  KXBWriteDataLength(out, std::uint64_t(texts.size()));
  out.write(texts);
}

template <class Set>
KXBReturn ReadAttributeTexts(KxPlatform::kxistream& in, KxMolBase& mol, size_t length, Set set) {
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  const char* pos = reinterpret_cast<const char*>(payload.data());
  const char* const end = pos + payload.size();
  std::string text;
  // Ends with whichever runs out first, atoms or bytes. An empty text between two terminators
  // still counts and is set on its atom.
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a && pos < end; ++a) {
    // The search is bounded by the payload, so a last text without a terminator runs to the end
    // instead of past it.
    const void* zero = std::memchr(pos, 0, static_cast<size_t>(end - pos));
    const char* stop = zero ? static_cast<const char*>(zero) : end;
    text.assign(pos, stop);
    set(**a, text.c_str());
    // Steps over the terminator. In CA, 0, 0, N, 0 the texts start at 0, 3 and 4; after N the
    // position equals the end, so the final zero adds no extra empty text.
    pos = zero ? stop + 1 : end;
  }
  return KXBSuccess;
}

}  // namespace

KXBReturn KxMolAtomNamesReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                      const KxBinaryIOHandler&) const {
  return ReadAttributeTexts(in, mol, length, [](KxAtomBase& a, const char* t) { a.SetName(t); });
}

bool KxMolAtomNamesWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  WriteAttributeTexts(out, mol, GetTag(), kKxAtomNames, [](const KxAtomBase& a) { return a.GetName(); });
  return true;
}

KXBReturn KxMolAtomTypesReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                      const KxBinaryIOHandler&) const {
  return ReadAttributeTexts(in, mol, length, [](KxAtomBase& a, const char* t) { a.SetType(t); });
}

bool KxMolAtomTypesWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  WriteAttributeTexts(out, mol, GetTag(), kKxAtomTypes, [](const KxAtomBase& a) { return a.GetType(); });
  return true;
}

KXBReturn KxMolAtomIntTypeReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                        const KxBinaryIOHandler&) const {
  return ReadAttributeNumbers<KxAtomBase, std::int32_t>(in, mol, length, "size of integer type array appears to be corrupt",
                                                        [](KxAtomBase& a, std::int32_t v) { a.SetIntType(v); });
}

bool KxMolAtomIntTypeWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  WriteAttributeNumbers<KxAtomBase, std::int32_t>(out, mol, GetTag(), mol.HasAtoms() && KxMolAtomsHold(mol, kKxAtomIntTypes),
                                                  [](const KxAtomBase& a) { return a.GetIntType(); });
  return true;
}

KXBReturn KxMolBondIntTypeReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                        const KxBinaryIOHandler&) const {
  return ReadAttributeNumbers<KxBondBase, std::int32_t>(in, mol, length, "size of integer type array appears to be corrupt",
                                                        [](KxBondBase& b, std::int32_t v) { b.SetIntType(v); });
}

bool KxMolBondIntTypeWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  // One getter serves both the test and the gathering, so the decision to write rests on the very
  // values that are stored.
  const auto get = [](const KxBondBase& b) { return b.GetIntType(); };
  WriteAttributeNumbers<KxBondBase, std::int32_t>(out, mol, GetTag(), mol.HasAtoms() && SomeBondHolds(mol, get), get);
  return true;
}

KXBReturn KxMolPartialChargeReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                          const KxBinaryIOHandler&) const {
  return ReadAttributeNumbers<KxAtomBase, float>(in, mol, length, "size of partial charge array appears to be corrupt",
                                                 [](KxAtomBase& a, float v) { a.SetPartialCharge(v); });
}

bool KxMolPartialChargeWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  WriteAttributeNumbers<KxAtomBase, float>(out, mol, GetTag(), mol.HasAtoms() && KxMolAtomsHold(mol, kKxAtomPartialCharges),
                                           [](const KxAtomBase& a) { return a.GetPartialCharge(); });
  return true;
}

KXBReturn KxMolRadiiReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                  const KxBinaryIOHandler&) const {
  // The record holds floats, so a radius comes back with float precision even though it is set as
  // a double.
  return ReadAttributeNumbers<KxAtomBase, float>(in, mol, length, "size of radii array appears to be corrupt",
                                                 [](KxAtomBase& a, float v) { a.SetRadius(double(v)); });
}

bool KxMolRadiiWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  WriteAttributeNumbers<KxAtomBase, float>(out, mol, GetTag(), mol.HasAtoms() && KxMolAtomsHold(mol, kKxAtomRadii),
                                           [](const KxAtomBase& a) { return a.GetRadius(); });
  return true;
}

}  // namespace KxSystem
