/*
 * Carries records that no reader took from input to output: the payload is read into memory,
 * stored as generic data under one tag together with its target type, and written back by matching
 * that type.
 */
#include "kxb/unknown_kxb_data.h"

#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "platform/byte_stream.h"
#include "system/base.h"

namespace KxSystem {

KxUnknownKXBData::KxUnknownKXBData(KxPlatform::kxistream& in, uint64_t typeId, size_t length, const char* name,
                                   unsigned char code)
    : m_typeId(typeId), m_name(name ? name : ""), m_code(code) {
  KxReadKXBBytes(in, length, m_bytes);
}

unsigned KxGetUnknownKXBDataTag() {
  static const unsigned tag = KxGetTag("KxUnknownKXBData");
  return tag;
}

bool KxAddUnknownKXBData(const KxUnknownKXBData& data, KxBase& target) {
  target.AddData<KxUnknownKXBData>(KxGetUnknownKXBDataTag(), data);
  return true;
}

bool KxWriteUnknownKXBData(KxPlatform::kxostream& out, const KxBase& object, uint64_t typeId) {
  const unsigned tag = KxGetUnknownKXBDataTag();
  bool whole = true;
  for (const KxBaseData* entry : object.Entries()) {
    if (entry->GetTag() != tag || entry->GetType() != KxTypeId<KxUnknownKXBData>()) continue;
    const auto* held = dynamic_cast<const KxBaseDataT<KxUnknownKXBData>*>(entry);
    if (!held || held->GetValue().GetTypeId() != typeId) continue;
    const KxUnknownKXBData& kept = held->GetValue();
    const std::vector<unsigned char>& bytes = kept.GetBytes();
    // The old value of whole comes last so that an earlier short write does not stop later records
    // from being tried, yet still makes the result false; within one record, a failed tag or
    // length stops the rest.
    whole = KXBWriteTag(out, kept.GetTagName().c_str(), kept.GetCode()) &&
            KXBWriteDataLength(out, static_cast<uint64_t>(bytes.size())) &&
            out.write(bytes.data(), bytes.size()) == bytes.size() && whole;
  }
  return whole;
}

}  // namespace KxSystem
