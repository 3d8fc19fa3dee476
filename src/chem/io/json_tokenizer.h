// The tokenizer of JSON molecule documents: one top-level object per record.
#pragma once

#include <memory>
#include <string>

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

  // The next document as NextRecord gives it, for a reader that makes no tokenizer per
  // document: null when there is none, or when it is longer than limit bytes, which sets cut
  // and says nothing (the caller reports it).
  static std::unique_ptr<std::string> NextDocument(KxPlatform::kxistream& in, size_t limit, bool& cut);
};

}  // namespace KxChem
