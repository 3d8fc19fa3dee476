// The tokenizer of Tripos MOL2 files: one molecule section per record.
#pragma once

#include "chem/io/record_tokenizer.h"

namespace KxChem {

// A record ends before a line that begins with "@<TRIPOS>MO" and is not its first line. That
// line is recognised by reading its first 11 bytes, which are thereby consumed: the next
// record's first line then begins "LECULE", and "@<TRIPOS>MO" is put back in front of it. A
// byte of 0x80 or more ends the record: it is skipped with a warning. The title is the line
// after "@<TRIPOS>MOLECULE".
class KxMOL2Tokenizer : public KxTokenizerBase {
 public:
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;

 private:
  // The rest of a line, byte by byte; false when a byte above 127 ended the record.
  bool AppendRestOfLine(KxPlatform::kxistream& in);
};

}  // namespace KxChem
