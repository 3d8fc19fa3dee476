// The one source that instantiates gemmi's CIF grammar.
#include <gemmi/cif.hpp>

#include "chem/cif/cif_items.h"

namespace KxChem {

gemmi::cif::Document KxReadCifText(const std::string& text) {
  return gemmi::cif::read_memory(text.data(), text.size(), "string");
}

}  // namespace KxChem
