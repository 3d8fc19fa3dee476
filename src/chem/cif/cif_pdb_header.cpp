/*
 * Turns the CIF text stored on a molecule into PDB header pairs: gemmi reads the text, builds a
 * structure from the first block and prints its headers, which are then cut into lines.
 */
#include "chem/cif/cif_pdb_header.h"

#include <exception>
#include <string>

#include <gemmi/mmcif.hpp>
#include <gemmi/to_pdb.hpp>

#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_items.h"
#include "chem/model/mol_base.h"

namespace KxChem {

bool KxCIFDataToPDBHeader(KxMolBase& mol) {
  try {
    const std::string text = KxGetCIFBlockData(mol);
    if (text.empty()) return false;
    gemmi::cif::Document doc = KxReadCifText(text);
    if (doc.blocks.empty()) return false;
    const std::string headers = gemmi::make_pdb_headers(gemmi::make_structure_from_block(doc.blocks.front()));
    // Empty header text skips the loop and still counts as success.
    for (size_t start = 0; start < headers.size();) {
      size_t end = headers.find('\n', start);
      if (end == std::string::npos) end = headers.size();
      const std::string line = headers.substr(start, end - start);
      // A line of exactly six characters passes and gives an empty value.
      if (line.size() < 6) return false;
      KxAddPDBData(mol, line.substr(0, 6), line.substr(6));
      start = end + 1;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace KxChem
