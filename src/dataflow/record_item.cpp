/*
 * Appends name and payload, each behind its length, or nothing at all.
 */
#include "dataflow/record_item.h"

namespace KxDataFlow {

void KxRecordItem::Write(KxBytes& parent, bool force) const {
  if (payload.empty() && !force) return;
  KxEncodeString(parent, name);
  KxEncodeBytes(parent, payload);
}

}  // namespace KxDataFlow
