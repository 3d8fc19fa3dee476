// The tokenizer of PDB files: one entry (model, chain or file, by the flags) per record.
#pragma once

#include "chem/io/record_tokenizer.h"

namespace KxChem {

// Lines up to and including the first that ends an entry: with flag 0x2 a line beginning with
// "END" (ENDMDL too), with 0x4 one beginning with "ENDM", with 0x1 one beginning with "TER"
// followed by a blank or the line end; or up to the end of input. The title comes from the
// COMPND records.
class KxPDBTokenizer : public KxTokenizerBase {
 public:
  explicit KxPDBTokenizer(unsigned flags) : m_flags(flags) {}
  std::string* NextRecord(KxPlatform::kxistream& in) override;
  std::string GetTitle(const std::string& record) override;

 private:
  bool EndsEntry(const std::string& line) const;

  unsigned m_flags;
};

}  // namespace KxChem
