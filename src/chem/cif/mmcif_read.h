// The readers of macromolecular CIF blocks (one molecule per model, with residue records and
// the bonds of the block's component tables, connections and peptide links) and of
// chemical-component blocks (one molecule that is the component).
#pragma once

#include <string>

namespace KxChem {

class KxMolBase;
class kxmolistream;

// One block (its name after "data_" and its whole text, which is moved onto the molecule when
// the caller hands it over). The first model goes into mol, with the block text stored as its
// CIF data; each further model is queued on the stream's
// read-ahead cache with atoms and residue records only. flavor is the stream's format-26
// input flavour: bit 0x40 keeps every alternate location (else only none, blank, "A", "!").
// False with a warning when the text or its structure cannot be read; mol keeps what was made.
bool KxReadMMCIFDataBlock(kxmolistream& stream, KxMolBase& mol, const std::string& name, std::string text,
                          unsigned flavor);

// One chemical-component block: the component's atoms (with coordinates when the block gives
// them) and bonds, titled by the component's name; the block text without the two component
// tables stored as CIF data. False with a warning for a document that is not one component
// block, text that cannot be read, and a bond whose atoms are missing (after all other bonds);
// false without one at an aromatic or delocalised bond, which is skipped.
bool KxReadChemCompCIF(kxmolistream& stream, KxMolBase& mol, const std::string& name, const std::string& text);

}  // namespace KxChem
