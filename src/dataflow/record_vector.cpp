/*
 * Each record is written into a scratch buffer, which is then appended raw behind the count.
 * Reusing the buffer relies on Write replacing what the previous record left there.
 */
#include "dataflow/record_vector.h"

namespace KxDataFlow {

void KxWriteRecordVector(KxBytes& out, const std::vector<KxRecord>& records) {
  out.clear();
  KxEncodeInt(out, static_cast<uint64_t>(records.size()));
  KxBytes one;
  for (const KxRecord& record : records) {
    record.Write(one);
    KxEncodeRaw(out, one);
  }
}

void KxWriteOptionalRecordVector(KxBytes& out, const std::vector<std::optional<KxRecord>>& records) {
  out.clear();
  KxEncodeInt(out, static_cast<uint64_t>(records.size()));
  KxBytes one;
  for (const std::optional<KxRecord>& record : records) {
    if (!record) {
      // An absent element still takes its place, so the count matches what follows.
      KxEncodeNull(out);
      continue;
    }
    record->Write(one);
    KxEncodeRaw(out, one);
  }
}

}  // namespace KxDataFlow
