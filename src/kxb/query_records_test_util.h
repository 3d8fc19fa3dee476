// Test helpers for the query-expression records: a query molecule written as its "KxQMolBase"
// record through the molecule test handler and read back into a new query, the handler's
// readers taking its "KxMolBase" record as a molecule and its "KxQMolExprs" record as a query.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "chem/model/query_mol.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/payload_streams.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace kxb_test {

inline std::string WrittenQuery(const KxChem::KxQMolBase& query, bool* ok = nullptr) {
  KxPlatform::kxosstream out;
  const bool written = KxWriteKXBObject<KxChem::KxQMolBase>(out, query, KxMolRecordTestHandler());
  if (ok) *ok = written;
  return out.str();
}

// The first nested status other than 0, or 0; 4 when the bytes hold no "KxQMolBase" record.
inline KXBReturn ReadQuery(const std::string& bytes, KxChem::KxQMolBase& query) {
  KxPlatform::kxisstream in;
  if (bytes.empty()) return KXBIncorrectSize;
  in.open(bytes.data(), bytes.size(), false);
  char name[kKXBTagNameSize];
  if (!KXBReadTag(in, name) || std::string(name) != "KxQMolBase") return KXBIncorrectSize;
  KxKXBPayload payload;
  if (!payload.Read(in, KXBReadDataLength(in, UINT32_MAX))) return KXBIncorrectSize;
  KxKXBInputLoan records(payload.data(), payload.size());
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && records.stream().peek() >= 0) {
    KXBPeekTag(records.stream(), name);
    KxChem::KxMolBase& mol = query;
    status = std::string(name) == "KxMolBase"
                 ? KxBinaryReadRecord<KxChem::KxMolBase>(records.stream(), mol, KxMolRecordTestHandler())
                 : KxBinaryReadRecord<KxChem::KxQMolBase>(records.stream(), query, KxMolRecordTestHandler());
  }
  return status;
}

}  // namespace kxb_test
}  // namespace KxSystem
