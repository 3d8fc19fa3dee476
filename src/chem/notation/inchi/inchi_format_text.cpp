/*
 * Turns the flavour into options, makes the identifier with them, then adds any title.
 */
#include "chem/notation/inchi/inchi_format_text.h"

#include "chem/model/mol_base.h"
#include "chem/notation/inchi/inchi_generation.h"

namespace KxChem {

std::string KxInChIFormatText(const KxMolBase& mol, unsigned flavor, bool key) {
  const std::unique_ptr<KxInChIOptions> options = KxMakeInChIOptions(flavor);
  std::string text = key ? KxCreateInChIKey(mol, options) : KxCreateInChI(mol, options);
  const char* title = mol.GetTitle();
  // Empty text stays empty, so callers never get a title alone; the pointer is tested before it is
  // read.
  if (!text.empty() && (flavor & KxOFlavor::INCHI::Title) && title && *title) {
    text += ' ';
    text += title;
  }
  return text;
}

}  // namespace KxChem
