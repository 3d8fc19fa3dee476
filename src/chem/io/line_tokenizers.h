// Tokenizers of the one-line formats: SMILES (and CXSMILES), InChI and CSV.
#pragma once

#include "chem/io/record_tokenizer.h"

namespace KxChem {

// The next line that does not begin with '#', a blank or a tab, and is not empty. The title is
// what follows the first blank or tab, from its first character that is not white space up to
// the line end.
class KxSMILESTokenizer : public KxTokenizerBase {
 public:
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;
};

// The next line that begins with "InChI="; the title as for SMILES.
class KxINCHITokenizer : public KxTokenizerBase {
 public:
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;
};

// One line; the title is the second comma-separated field (double quotes honoured).
class KxCSVTokenizer : public KxTokenizerBase {
 public:
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;
};

// The title of a SMILES or InChI line: the text after its first blank or tab.
std::string KxNotationLineTitle(const std::string& record);

}  // namespace KxChem
