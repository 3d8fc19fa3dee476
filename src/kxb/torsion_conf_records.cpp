/*
 * Writes and reads the conformers of a molecule as rotor offsets. A write gathers the offsets,
 * plans whether the form applies, fills a borrowed buffer with plain or coded values and then
 * sends it out as one record; until that last step the output is untouched, so stepping aside
 * leaves no trace. The readers hand the payload to shared decoding functions, and the default
 * reader strips the rotor data afterwards. Planning must come first, since the payload writers
 * rely on its checks for matching counts and usable indices.
 */
#include "kxb/torsion_conf_records.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "chem/model/conf_base.h"
#include "kxb/conf_record_support.h"
#include "kxb/conformer_decoders.h"
#include "kxb/huffman_encoder.h"
#include "kxb/kxb_length.h"
#include "kxb/payload_streams.h"
#include "kxb/ref_coords_converter.h"
#include "kxb/strip_rotor_data.h"
#include "kxb/whole_record_write.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using KxPlatform::KxHalfFloat;

namespace {

// Conversions of the stored double offsets and int references to a record's value type.
template <typename T>
T TorsionRecordValue(double v) {
  // The counting and the encoding pass both convert through here, so a double narrowed to a float
  // or half gives the same symbol in each and is found in the code.
  if constexpr (std::is_same_v<T, KxHalfFloat>) return KxHalfFloat(v);
  else return static_cast<T>(v);
}
template <typename T>
T TorsionRecordReference(int ref) {
  if constexpr (std::is_same_v<T, KxHalfFloat>) return KxHalfFloat(ref);
  else return static_cast<T>(ref);
}

template <typename T>
std::string TorsionRecordValueText(double v) {
  const int decimals = std::is_same_v<T, float> ? 6 : std::is_same_v<T, double> ? 12 : 3;
  // The largest double in fixed notation has 309 digits before the point; with sign, point and 12
  // decimals that makes 323 characters, so 400 suffice.
  char buf[400];
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, result.ptr);
}

// The largest reference index a coded record takes: half values hold integers exactly up to it.
constexpr int kMaxCodedReference = 2048;

enum class TorsionRecordPlan { kWrite, kStepAside, kFail };

// The offsets of every conformer in order, and whether they can be written in the form.
template <bool Coded>
TorsionRecordPlan PlanTorsionRecord(KxMCMolBase& mol, const std::vector<const KxConfBase*>& confs,
                                    std::vector<KxConfTorsion>& offsets) {
  offsets.clear();
  offsets.reserve(confs.size());
  for (const KxConfBase* conf : confs) {
    KxConfTorsionView view = KxGetConfTorsionView(*conf);
    if (!view.present) {
      if (!Coded) return TorsionRecordPlan::kStepAside;
      // The coded form marks the gap instead of leaving at once, so the checks below still run in
      // conformer order: with offsets on conformer 0, an empty list on conformer 1 fails the write
      // before a gap at conformer 2 is reached.
      view.value.reference = -1;
    }
    offsets.push_back(std::move(view.value));
  }
  bool stepAside = false;
  // Starting from 0, the maximum demands at least one reference conformer; with three of them,
  // indices 0 to 2 pass and 3 steps aside.
  int maxReference = 0;
  const size_t count = offsets.front().torsions.size();
  for (size_t i = 0; i < offsets.size(); ++i) {
    const KxConfTorsion& t = offsets[i];
    if (Coded) {
      if (t.reference < 0) return TorsionRecordPlan::kStepAside;
      if (t.torsions.empty()) {
        // A molecule without rotors: the plain form holds it.
        if (i == 0) return TorsionRecordPlan::kStepAside;
        KxWarning("Corrupted KxConfTorsion data, number of torsions should be greater than zero");
        return TorsionRecordPlan::kFail;
      }
    }
    if (t.torsions.size() != count) {
      KxWarning("Corrupted KxConfTorsion data, number of torsions should be consistent");
      return TorsionRecordPlan::kFail;
    }
    if (Coded) {
      if (t.reference > kMaxCodedReference) return TorsionRecordPlan::kStepAside;
      // NaN cannot key the frequency table.
      for (double v : t.torsions)
        if (std::isnan(v)) return TorsionRecordPlan::kStepAside;
    }
    // A negative index gets this far in the plain forms alone. Noting it rather than returning
    // lets a differing count in a later conformer still fail the write.
    if (t.reference < 0) stepAside = true;
    if (t.reference > maxReference) maxReference = t.reference;
  }
  // Invalid reference coordinates fail the write even when stepAside is already set, so this check
  // stays ahead of the next one.
  const KxRefCoordsHolder refs = KxMakeRotorOffsetConverter(mol);
  if (!KxIsValidConvertor(refs)) return TorsionRecordPlan::kFail;
  // Records a reader could not rebuild are left to the Cartesian forms.
  if (stepAside || unsigned(maxReference) >= refs.converter->NumRefConfs()) return TorsionRecordPlan::kStepAside;
  if (count != KxCountRotorMarks(mol)) return TorsionRecordPlan::kStepAside;
  return TorsionRecordPlan::kWrite;
}

template <typename T>
bool WritePlainTorsions(KxPlatform::kxostream& payload, const std::vector<KxConfTorsion>& offsets) {
  payload.put(static_cast<char>(KxConfValueForm<T>::kMark));
  KXBWriteDataLength(payload, unsigned(offsets.size()));
  std::vector<T> values;
  for (const KxConfTorsion& t : offsets) {
    KXBWriteDataLength(payload, static_cast<unsigned>(t.reference));
    values.clear();
    for (double v : t.torsions) values.push_back(TorsionRecordValue<T>(v));
    payload.write(values.data(), values.size() * sizeof(T));
  }
  return true;
}

// Nothing written (true) when the code is not smaller than the plain values.
template <typename T>
bool WriteCodedTorsions(KxPlatform::kxostream& payload, const std::vector<KxConfTorsion>& offsets,
                        bool& smaller) {
  typename KxHuffmanEncoder<T>::FrequencyTable frequencies;
  std::uint64_t symbols = 0;
  for (const KxConfTorsion& t : offsets) {
    // References and offsets share one alphabet: index 1 and an offset of 1.0 count as the same
    // symbol and get the same code.
    ++frequencies[TorsionRecordReference<T>(t.reference)];
    for (double v : t.torsions) ++frequencies[TorsionRecordValue<T>(v)];
    symbols += 1 + t.torsions.size();
  }
  KXBWriteDataLength(payload, unsigned(offsets.size()));
  KxHuffmanEncoder<T> encoder(payload, frequencies);
  // Each conformer adds one symbol for its reference: 10 conformers of 5 rotors make 60 symbols,
  // 240 bytes as floats, and the code must come in below 240. An equal size counts as not smaller.
  smaller = encoder.CompressedSize(frequencies) < symbols * sizeof(T);
  // The conformer count already put into the payload goes no further, as Write then returns
  // without sending the buffer.
  if (!smaller) return true;
  for (const KxConfTorsion& t : offsets) {
    if (!encoder.Encode(TorsionRecordReference<T>(t.reference))) {
      KxWarning("Failed to encode reference conformer index: %d", t.reference);
      return false;
    }
    for (double v : t.torsions) {
      if (!encoder.Encode(TorsionRecordValue<T>(v))) {
        KxWarning("Failed to encode torsion value: %s", TorsionRecordValueText<T>(v).c_str());
        return false;
      }
    }
  }
  return true;
}

}  // namespace

template <typename T, bool Coded>
const char* KxTorsionConfsWriteFxnT<T, Coded>::GetTag() const {
  return Coded ? KxConfValueForm<T>::kCompressedTag : KxConfValueForm<T>::kTorsionTag;
}

template <typename T, bool Coded>
const char* KxTorsionConfsReadFxnT<T, Coded>::GetTag() const {
  return Coded ? KxConfValueForm<T>::kCompressedTag : KxConfValueForm<T>::kTorsionTag;
}

template <typename T, bool Coded>
bool KxTorsionConfsWriteFxnT<T, Coded>::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                              const KxBinaryIOHandler&) const {
  if (mol.NumConfs() == 0 || !KxConfValueForm<T>::Applies(mol.GetConfStorageType())) return true;
  const std::vector<const KxConfBase*> confs = KxConfsInOrder(mol);
  std::vector<KxConfTorsion> offsets;
  // The converter only reads the reference coordinates.
  const TorsionRecordPlan plan = PlanTorsionRecord<Coded>(const_cast<KxMCMolBase&>(mol), confs, offsets);
  if (plan != TorsionRecordPlan::kWrite) return plan == TorsionRecordPlan::kStepAside;

  KxKXBOutputLoan payload;
  if constexpr (Coded) {
    bool smaller = false;
    if (!WriteCodedTorsions<T>(payload.stream(), offsets, smaller)) return false;
    if (!smaller) return true;
  } else {
    WritePlainTorsions<T>(payload.stream(), offsets);
  }
  // A position of 0 adds no bytes, so a payload that ends after the last conformer means the first
  // one is active.
  if (const unsigned active = KxActiveConfPosition(mol)) KXBWriteDataLength(payload.stream(), active);
  return KxWriteWholeKXBRecord(out, GetTag(), payload.bytes());
}

template <typename T, bool Coded>
KXBReturn KxTorsionConfsReadFxnT<T, Coded>::Decode(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                                   bool keep) {
  if constexpr (Coded) return static_cast<KXBReturn>(KxReadCompressedTorsionConfs<T>(in, mol, length, keep));
  else return static_cast<KXBReturn>(KxReadTorsionConfs<T>(in, mol, length, keep));
}

template <typename T, bool Coded>
KXBReturn KxTorsionConfsReadFxnT<T, Coded>::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                                 const KxBinaryIOHandler&) const {
  return Decode(in, mol, length, true);
}

template <typename T, bool Coded>
KXBReturn KxTorsionConfsDefaultReadFxnT<T, Coded>::Read(KxPlatform::kxistream& in, KxMCMolBase& mol,
                                                        size_t length, const KxBinaryIOHandler&) const {
  const KXBReturn status = KxTorsionConfsReadFxnT<T, Coded>::Decode(in, mol, length, false);
  // Decoding rebuilds the conformers from the reference coordinates and rotor marks, so these can
  // go only once it is done.
  KxStripRotorData(mol);
  return status;
}

// The template members are defined in this file, so other files can link only against the
// combinations instantiated below; a new value type needs its own lines here.
#define KX_TORSION_CONF_RECORDS(T, Coded)              \
  template class KxTorsionConfsWriteFxnT<T, Coded>;    \
  template class KxTorsionConfsReadFxnT<T, Coded>;     \
  template class KxTorsionConfsDefaultReadFxnT<T, Coded>

KX_TORSION_CONF_RECORDS(float, false);
KX_TORSION_CONF_RECORDS(double, false);
KX_TORSION_CONF_RECORDS(KxHalfFloat, false);
KX_TORSION_CONF_RECORDS(float, true);
KX_TORSION_CONF_RECORDS(double, true);
KX_TORSION_CONF_RECORDS(KxHalfFloat, true);

#undef KX_TORSION_CONF_RECORDS

}  // namespace KxSystem
