// Tokenizers of the formats whose record starts with its atom count: XYZ and MacroModel.
#pragma once

#include "chem/io/record_tokenizer.h"

namespace KxChem {

// A first line that begins with an unsigned count (blanks before it allowed, no sign), then
// the title line and count atom lines, fewer when the input ends; null when the first line
// holds no count; a count the record limit cannot hold cuts the record before its lines are
// read. The title is the second line.
class KxXYZTokenizer : public KxTokenizerBase {
 public:
  KxXYZTokenizer();
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;
};

// The header line, whose count is the unsigned number after its first character (0 when there
// is none). With a count, exactly that many lines of at least 4 characters follow, and a
// shorter line or the end of input makes the whole record null; without one, lines up to one
// shorter than 4 characters (kept without a line feed) or the end of input. The title is the
// header from column 9, trimmed. A count the record limit cannot hold cuts the record before
// its lines are read.
class KxMMODTokenizer : public KxTokenizerBase {
 public:
  KxMMODTokenizer();
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;
};

}  // namespace KxChem
