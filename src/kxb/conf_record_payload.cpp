/*
 * Reads a per-conformer payload into memory, takes the leading number from it and looks up the
 * conformer, leaving the stream at the record's body.
 */
#include "kxb/conf_record_payload.h"

#include <cstdint>

#include "chem/model/has_idx.h"
#include "kxb/kxb_count_read.h"
#include "platform/memory_stream.h"

namespace KxSystem {

KXBReturn KxConfRecordPayload::Open(KxPlatform::kxistream& in, const KxChem::KxMCMolBase& mol, size_t length) {
  if (!m_payload.Read(in, length)) return KXBIncorrectSize;
  // The stream runs over the payload's bytes, so it can be set up only after they are read.
  m_loan.emplace(m_payload.data(), m_payload.size());
  std::uint64_t position;
  // The limit makes the narrowing cast below lossless.
  if (!KXBReadCount(m_loan->stream(), UINT32_MAX, position)) return KXBIncorrectSize;
  // Despite the variable's name, the lookup goes by conformer index.
  m_conf = mol.GetConf(KxChem::KxHasIdx<KxChem::KxConfBase>(static_cast<std::uint32_t>(position)));
  return m_conf ? KXBSuccess : KXBNoParentClass;
}

KxPlatform::kxistream& KxConfRecordPayload::Body() { return m_loan->stream(); }

}  // namespace KxSystem
