// The CSV molecule format (22): one molecule per line, the SMILES text (CXSMILES block
// included) first, the title second, and every further column one SD data item named by the
// column header. The column names live in the molecule stream (GetCSVHeader): read or made
// once per stream, they serve every later record.
#pragma once

#include <string>
#include <vector>

namespace KxChem {

class KxMolBase;
class kxmolistream;
class kxmolostream;

namespace KxIFlavor {
namespace CSV {
enum : unsigned {
  DetectHeader = 0x1,  // the first line is a header line unless its first field parses as SMILES
};
}  // namespace CSV
}  // namespace KxIFlavor

namespace KxOFlavor {
namespace CSV {
enum : unsigned {
  Header = 0x1,  // the header line is written before the first row
};
}  // namespace CSV
}  // namespace KxOFlavor

// The names made for a line of that many fields that is no header: "SMILES", "TITLE", then
// "KX_CSV_COLUMN_1" for the third column, "KX_CSV_COLUMN_2" for the fourth...
std::vector<std::string> KxGeneratedCSVHeader(size_t columns);

// Fills header from the stream's next line: with DetectHeader and a first field that does not
// parse as SMILES the line's fields are the names and the stream stays behind it; otherwise the
// line is data, the names are generated for its fields, and the stream goes back to the line's
// start. False at the end of the input.
bool KxReadCSVHeader(kxmolistream& in, std::vector<std::string>& header, unsigned flavor);

// One row into the molecule, reading the stream's header first when it has none (a header that
// cannot be read becomes "INVALID_FIELD_NAME" and the read fails). The first field is parsed
// as CXSMILES; the second, when there is one, is the title; the fields of the named columns
// from the third on are SD data items (fields beyond the header are dropped). A row read at the
// stream's start with DetectHeader whose first field is no SMILES (the header line of a stream
// whose names were handed in) is skipped. False at the end of the input, for a SMILES text that
// does not parse, for a title inside the SMILES field (after warning and reading the whole row)
// and when a title or SD item cannot be stored.
bool KxReadCSVFile(kxmolistream& in, KxMolBase& mol, unsigned flavor);

// "SMILES", "TITLE", then the name of every SD data pair of the molecule in order.
void KxMakeCSVHeader(std::vector<std::string>& header, const KxMolBase& mol);
// The names as a row, only with KxOFlavor::CSV::Header. False when the stream failed.
bool KxWriteCSVHeader(kxmolostream& out, const std::vector<std::string>& header, unsigned flavor);

// One row in the stream's columns, made from this molecule when the stream has none yet (and
// written as a header line when the flavour asks): the canonical isomeric SMILES of a copy
// (stereo messages naming caller), the title, and per column the first SD value of that name
// not yet taken; SD items of other names are not written. False when the stream failed.
bool KxWriteCSVFile(kxmolostream& out, const KxMolBase& mol, unsigned flavor, const char* caller);

}  // namespace KxChem
