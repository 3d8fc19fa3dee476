// The tokenizer of JSON molecule documents: one top-level object per record.
#pragma once

#include "chem/io/record_tokenizer.h"

namespace KxChem {

// White space and the array punctuation '[', ']' and ',' before a document are passed over;
// the document runs from its '{' to the brace that closes it (braces inside strings, and
// escaped quotes, do not count), or to the end of input, which gives the partial text. A
// document that does not begin with '{' gives "invalid json document" and null; the offending
// byte stays in the stream. The title is the text value of the top-level "title" key.
// A document longer than the record limit is read to its end without being kept (nor is an
// unclosed one kept to the end of input).
class KxJSONTokenizer : public KxTokenizerBase {
 public:
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;

 private:
  // The document whose '{' the stream stands on.
  std::string* ReadDocument(KxPlatform::kxistream& in);
};

}  // namespace KxChem
