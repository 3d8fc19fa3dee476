/*
 * Turns the payload of a conformer record into the conformers of a molecule, in three layouts. The
 * decoders share one course: take in the payload, check what can be checked ahead, drop the old
 * conformers, add the new ones one at a time and choose the active one. The two torsion decoders
 * obtain the rotors and the reference converter before the deletion, while a failure can still
 * leave the molecule as it was. For each conformer they fill a buffer with its reference and turn
 * it in place, rotor by rotor.
 */
#include "kxb/conformer_decoders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "chem/model/conf_base.h"
#include "chem/model/has_idx.h"
#include "chem/model/mcmol_base.h"
#include "kxb/conf_torsion.h"
#include "kxb/huffman_decoder.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_return.h"
#include "kxb/ref_coords_converter.h"
#include "kxb/rotor.h"
#include "kxb/rotor_offset_tags.h"
#include "platform/half_float.h"
#include "platform/memory_stream.h"

namespace KxSystem {

using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using KxPlatform::KxHalfFloat;
using KxPlatform::kxisstream;

namespace {

constexpr std::uint64_t kMaxVarint = 0xFFFFFFFFull;

// For KxHalfFloat the mark 1 means the values are used as stored, for float and double 0x3F does.
// Every other mark calls for a byte swap, so 0x3F in front of half floats swaps them.
template <typename T>
bool OrderDiffers(int mark) {
  if constexpr (std::is_same_v<T, KxHalfFloat>) return mark != 1;
  else return mark != 0x3F;
}

template <typename T>
void Reverse(T* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    auto* bytes = reinterpret_cast<unsigned char*>(values + i);
    std::reverse(bytes, bytes + sizeof(T));
  }
}

template <typename T>
double ToDouble(T value) {
  if constexpr (std::is_same_v<T, KxHalfFloat>) return static_cast<float>(value);
  else return static_cast<double>(value);
}

std::int64_t Remaining(kxisstream& in, size_t size) {
  return static_cast<std::int64_t>(size) - in.tell();
}

// The conformers of the record are numbered from 0, as DeleteConfs restarts the numbering.
void ChooseActive(KxMCMolBase& mol, kxisstream* in) {
  // An absent index, or one past the last conformer, falls back to 0: with two conformers a stored
  // 2 selects the first.
  std::uint64_t active = 0;
  if (in && in->peek() >= 0) active = KXBReadDataLength(*in, kMaxVarint);
  if (active >= mol.GetMaxConfIdx()) active = 0;
  if (KxConfBase* conf = mol.GetConf(KxChem::KxHasIdx<KxConfBase>(static_cast<std::uint32_t>(active))))
    mol.SetActive(conf);
}

// For the failing ways out after DeleteConfs: it passes status through, so that one return both
// reports the failure and keeps the molecule from ending without a conformer.
unsigned EnsureConformer(KxMCMolBase& mol, unsigned status) {
  if (mol.NumConfs() == 0) mol.NewConf();
  return status;
}

// Adds the rebuilt conformer; with keep, also its reference index and offsets.
void AddConformer(KxMCMolBase& mol, const double* coords, bool keep, unsigned ref,
                  const std::vector<double>& offsets) {
  KxConfBase* conf = mol.NewConf(coords);
  conf->SetDimension(3);
  if (keep) {
    KxSetConfTorsionData(*conf, KxGetConfTorsionTag(),
                         KxConfTorsion(static_cast<int>(ref), static_cast<unsigned>(offsets.size()),
                                       offsets.data()));
  }
}

// A reference symbol as an index: truncated toward zero, a double narrowed to float first.
template <typename T>
bool ReferenceIndex(T symbol, unsigned& index) {
  // The range is checked before the cast, as a float outside the range of unsigned has no defined
  // conversion. The bound of 2^31 also lets the index fit the int in KxConfTorsion. 2.75 gives 2;
  // the double 1.99999999 becomes 2.0f and gives 2, not 1.
  const float value = static_cast<float>(symbol);
  if (!(value >= 0.0f) || value >= 2147483648.0f) return false;  // NaN fails the first test
  index = static_cast<unsigned>(value);
  return true;
}

// The whole payload of a torsion record and the molecule's rotors, whose marks must name the
// atoms of their bonds.
struct TorsionPayload {
  bool Read(KxPlatform::kxistream& in, KxMCMolBase& mol, std::uint64_t length) {
    if (!payload.Read(in, length)) return false;
    bool marksValid = true;
    KxGetRotors(rotors, mol, &marksValid);
    if (!marksValid) return false;
    stream.open(payload.data(), payload.size(), false);
    return true;
  }
  // Declared before stream, so that the bytes outlive the stream opened on them.
  KxKXBPayload payload;
  std::vector<KxRotor> rotors;
  kxisstream stream;
};

}  // namespace

template <typename T>
unsigned KxReadCartConfs(KxPlatform::kxistream& in, KxMCMolBase& mol, std::uint64_t length) {
  // Also protects the block loop: with no atom index a block would be zero bytes long, each read
  // would succeed without advancing, and the loop would not end.
  if (mol.NumAtoms() == 0) return KXBNoParentClass;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  kxisstream ms;
  ms.open(payload.data(), payload.size(), false);
  const std::uint64_t count = KXBReadDataLength(ms, kMaxVarint);
  const std::uint64_t active = KXBReadDataLength(ms, kMaxVarint);
  const int mark = ms.get();
  if (mark < 0) return KXBIncorrectSize;
  const bool swap = OrderDiffers<T>(mark);

  mol.DeleteConfs();
  const size_t values = 3 * size_t(mol.GetMaxAtomIdx());
  std::vector<T> block(values);
  std::uint64_t blocks = 0;
  bool shortRead = false;
  // The bytes, not the stored count, end the loop, so surplus blocks are kept and the count is
  // only compared afterwards. A block cut short is counted but not added.
  while (ms.peek() >= 0) {
    ++blocks;
    if (ms.read(block.data(), values * sizeof(T)) != values * sizeof(T)) {
      shortRead = true;
      break;
    }
    if (swap) Reverse(block.data(), values);
    mol.NewConf(block.data())->SetDimension(3);
  }
  if (mol.NumConfs() == 0) return EnsureConformer(mol, KXBIncorrectSize);
  const std::uint64_t index = active < mol.NumConfs() ? active : 0;
  if (KxConfBase* conf = mol.GetConf(KxChem::KxHasIdx<KxConfBase>(static_cast<std::uint32_t>(index))))
    mol.SetActive(conf);
  return shortRead || blocks != count ? KXBIncorrectSize : KXBSuccess;
}

template <typename T>
unsigned KxReadTorsionConfs(KxPlatform::kxistream& in, KxMCMolBase& mol, std::uint64_t length, bool keep) {
  TorsionPayload record;
  if (!record.Read(in, mol, length)) return KXBIncorrectSize;
  const KxKXBPayload& payload = record.payload;
  std::vector<KxRotor>& rotors = record.rotors;
  const size_t rotorCount = rotors.size();
  kxisstream& ms = record.stream;
  const int mark = ms.get();
  const std::uint64_t count = mark < 0 ? 0 : KXBReadDataLength(ms, kMaxVarint);
  if (count == 0) return KXBIncorrectSize;
  // Each conformer takes at least one index byte and its offsets.
  const std::uint64_t perConf = 1 + rotorCount * sizeof(T);
  // Refuses an impossible count before any conformer is built: with 5 bytes left, one rotor and
  // float values, perConf is 5 and a count above 1 is refused.
  if (count > static_cast<std::uint64_t>(Remaining(ms, payload.size())) / perConf) return KXBIncorrectSize;
  KxRefCoordsHolder refs = KxMakeRotorOffsetConverter(mol);
  if (!KxIsValidConvertor(refs)) return KXBIncorrectSize;
  const bool swap = OrderDiffers<T>(mark);

  mol.DeleteConfs();
  std::vector<double> coords(3 * size_t(mol.GetMaxAtomIdx()));
  std::vector<T> values(rotorCount);
  std::vector<double> offsets(rotorCount);
  for (std::uint64_t c = 0; c < count; ++c) {
    const std::uint64_t ref = KXBReadDataLength(ms, kMaxVarint);
    if (ms.read(values.data(), rotorCount * sizeof(T)) != rotorCount * sizeof(T))
      return EnsureConformer(mol, KXBIncorrectSize);
    if (swap) Reverse(values.data(), rotorCount);
    // The buffer is refilled for each conformer, so offsets are relative to the reference and do
    // not build up from one conformer to the next.
    if (!refs.converter->GetRefConf(coords.data(), static_cast<unsigned>(ref)))
      return EnsureConformer(mol, KXBCorruptHeader);
    for (size_t j = 0; j < rotorCount; ++j) {
      offsets[j] = ToDouble(values[j]);
      rotors[j].Apply(coords.data(), offsets[j]);
    }
    AddConformer(mol, coords.data(), keep, static_cast<unsigned>(ref), offsets);
  }
  ChooseActive(mol, &ms);
  return KXBSuccess;
}

template <typename T>
unsigned KxReadCompressedTorsionConfs(KxPlatform::kxistream& in, KxMCMolBase& mol, std::uint64_t length,
                                      bool keep) {
  TorsionPayload record;
  if (!record.Read(in, mol, length)) return KXBIncorrectSize;
  const KxKXBPayload& payload = record.payload;
  std::vector<KxRotor>& rotors = record.rotors;
  const size_t rotorCount = rotors.size();
  kxisstream& ms = record.stream;
  const std::uint64_t count = KXBReadDataLength(ms, kMaxVarint);
  if (count == 0) return KXBIncorrectSize;
  KxRefCoordsHolder refs = KxMakeRotorOffsetConverter(mol);
  if (!KxIsValidConvertor(refs)) return KXBIncorrectSize;
  KxHuffmanDecoder<T> decoder(ms);
  if (decoder.Entries().empty()) return KXBEndOfFile;
  // Taken after the decoder has read the dictionary and before the first Decode, which may read
  // ahead and move the stream past the code bytes really used.
  const std::int64_t codeStart = ms.tell();
  // Every code takes at least one bit.
  const std::uint64_t codeBits = 8 * static_cast<std::uint64_t>(Remaining(ms, payload.size()));
  // Each conformer needs one reference code and one per rotor: with one rotor and 1 byte left, 8
  // bits allow 4 conformers, and a count of 5 is refused.
  if (count > codeBits / (1 + rotorCount)) return KXBIncorrectSize;

  mol.DeleteConfs();
  std::vector<double> coords(3 * size_t(mol.GetMaxAtomIdx()));
  std::vector<double> offsets(rotorCount);
  T symbol;
  for (std::uint64_t c = 0; c < count; ++c) {
    unsigned ref = 0;
    if (!decoder.Decode(symbol)) return EnsureConformer(mol, KXBEndOfFile);
    if (!ReferenceIndex(symbol, ref) || !refs.converter->GetRefConf(coords.data(), ref))
      return EnsureConformer(mol, KXBCorruptHeader);
    for (size_t j = 0; j < rotorCount; ++j) {
      if (!decoder.Decode(symbol)) return EnsureConformer(mol, KXBEndOfFile);
      offsets[j] = ToDouble(symbol);
      rotors[j].Apply(coords.data(), offsets[j]);
    }
    AddConformer(mol, coords.data(), keep, ref, offsets);
  }
  // The read-ahead of the decoder is given back: the index starts after the last code byte.
  const size_t tail = static_cast<size_t>(codeStart) + decoder.CodeBytesUsed();
  kxisstream rest;
  // With no byte left after the codes, ChooseActive gets a null stream and selects the first
  // conformer.
  const bool hasRest = tail < payload.size() && rest.open(payload.data() + tail, payload.size() - tail, false);
  ChooseActive(mol, hasRest ? &rest : nullptr);
  return KXBSuccess;
}

// The template bodies are in this source file, so other sources can link only against the value
// types instantiated here. A new type needs its own line below and a native mark in OrderDiffers.
#define KX_INSTANTIATE_CONFORMER_DECODERS(T)                                                           \
  template unsigned KxReadCartConfs<T>(KxPlatform::kxistream&, KxMCMolBase&, std::uint64_t);           \
  template unsigned KxReadTorsionConfs<T>(KxPlatform::kxistream&, KxMCMolBase&, std::uint64_t, bool); \
  template unsigned KxReadCompressedTorsionConfs<T>(KxPlatform::kxistream&, KxMCMolBase&, std::uint64_t, bool);

KX_INSTANTIATE_CONFORMER_DECODERS(float)
KX_INSTANTIATE_CONFORMER_DECODERS(double)
KX_INSTANTIATE_CONFORMER_DECODERS(KxHalfFloat)

#undef KX_INSTANTIATE_CONFORMER_DECODERS

}  // namespace KxSystem
