// The byte forms of record sequences: the integer code of the count, then each record's
// "record.v1" bytes back to back (each is self-delimiting), and in the optional form the null
// marker for an absent element. Writing a record packs its children and encodes its cache.
#pragma once

#include <optional>
#include <vector>

#include "dataflow/byte_encoder.h"
#include "dataflow/record.h"

namespace KxDataFlow {

// out is made empty first.
void KxWriteRecordVector(KxBytes& out, const std::vector<KxRecord>& records);
void KxWriteOptionalRecordVector(KxBytes& out, const std::vector<std::optional<KxRecord>>& records);

}  // namespace KxDataFlow
