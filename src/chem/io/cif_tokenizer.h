// The tokenizer of CIF files: one data block per record.
#pragma once

#include "chem/io/record_tokenizer.h"

namespace KxChem {

// The first line whatever it holds, then every line before the next that begins with "data_";
// the stream is moved back to the start of that line, inside its buffer when it still holds it,
// else by seek. A stream that can do neither (a pipe, a gzip stream past a refill) leaves the
// line with the tokenizer, which begins its next record with it. The title is the block name:
// the text after the first "data_" up to its line end, at most 73 characters, trimmed.
class KxCIFTokenizer : public KxTokenizerBase {
 public:
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;

 private:
  std::string m_pending;
  bool m_hasPending = false;
  bool m_pendingWhole = true;  // else m_pending is the start of a line over the record limit
};

}  // namespace KxChem
