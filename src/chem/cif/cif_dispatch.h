// The entry points of the two CIF formats: input taken one data block per read and sent to
// the small-molecule, chemical-component or macromolecular reader; output sent to the
// macromolecular or small-molecule writer.
#pragma once

#include <string>

namespace KxChem {

class KxMolBase;
class kxmolistream;
class kxmolostream;

// The reader of formats 24 and 26: the molecules a block left in the stream's read-ahead
// cache come first, then the next block. A stream whose conformer test groups records is
// refused with a warning. The first block that names "pdbx_" or "_chem_comp" switches the
// stream to format 26 for good; blocks of format 26 with "_atom_site" are macromolecular.
bool KxReadCIFFile(kxmolistream& stream, KxMolBase& mol, unsigned flavor);
bool KxReadCIFBlockDispatch(kxmolistream& stream, KxMolBase& mol, unsigned flavor);

// The next data block: from a line with "data_" in column 1 (not "data_comp_list") up to the
// line before the next such line, which the stream is moved back to. The name is the header's
// text after "data_" up to its first space, else the rest cut to 32 characters; the text starts
// with "data_" and the name, and every line of it ends in "\n". Lines inside ";" text fields
// end no block and are not repaired. Lines before the first header are skipped. True when the
// text is not empty.
bool KxReadCIFDataBlock(kxmolistream& stream, std::string& name, std::string& text);

// Quotes the value of tag when the line gives it as several unquoted words ("P 21/c"), up to
// the first run of two blanks; any other line, one with the tag alone included, is returned
// unchanged.
std::string KxQuoteMultiWordValue(const std::string& line, const std::string& tag);

// The writer of formats 24 and 26: macromolecular CIF for a molecule with residue data or a
// format-26 stream, else small-molecule CIF. The chosen writer reports its own failures.
bool KxWriteCIFFile(kxmolostream& stream, const KxMolBase& mol, unsigned flavor);

}  // namespace KxChem
