// The tokenizer of SD files: one molfile with its data items per record.
#pragma once

#include "chem/io/record_tokenizer.h"

namespace KxChem {

// Lines up to and including "$$$$", or up to an "M  END" line that no data item follows (the
// input ends or its next byte is neither '$' nor '>'), or to the end of input. The title is the
// first line; none when the text has no line end.
class KxSDFTokenizer : public KxTokenizerBase {
 public:
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;
};

// The text up to its first line end; empty when it has none.
std::string KxFirstLineTitle(const std::string& record);

}  // namespace KxChem
