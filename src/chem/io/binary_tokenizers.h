// Tokenizers of the binary formats, KXB (and KXZ) records and CDX documents, through the
// readers their layers register (record_reader_hooks.h).
#pragma once

#include <memory>

#include "chem/io/record_tokenizer.h"

namespace KxPlatform {
class kxosstream;
}

namespace KxChem {

// One record: its tag, length and payload, re-encoded into a string stream. A payload longer
// than what the input still holds is refused without being allocated; a record longer than the
// record limit is read past without being held. Every failing step is reported unless the
// input is exhausted. The title is read by the KXB layer's title reader.
class KxKXBTokenizer : public KxTokenizerBase {
 public:
  KxKXBTokenizer();
  ~KxKXBTokenizer() override;
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;

 private:
  std::unique_ptr<KxPlatform::kxosstream> m_out;
};

// One complete CDX document; the title is the document's title property.
class KxCDXTokenizer : public KxTokenizerBase {
 public:
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;
};

}  // namespace KxChem
