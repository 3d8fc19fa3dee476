// The lines of the CSV molecule format (22): fields split at commas outside double quotes, and
// the "|" form in which a field holds several lines.
#pragma once

#include <string>
#include <vector>

namespace KxChem {

class kxmolistream;
class kxmolostream;

// Splits the line at "," outside double-quoted stretches (enclosing quotes removed, doubled
// ones undoubled); an empty line is one empty field. With csv set, every field but the first
// is then split at "|" outside single-quoted stretches and rejoined with line feeds, unless the
// second field looks like a "|...|" block (KxIsPipeBlockField), in which case no field is.
// The first field is the SMILES text, whose CXSMILES block is no multi-line value.
bool KxSplitCSVLine(const std::string& line, std::vector<std::string>& fields, bool csv);

// The field's first blank-separated piece (blanks inside single quotes do not separate) starts
// and ends with "|", its start taken after an opening double quote; false below 2 characters.
bool KxIsPipeBlockField(const std::string& field);

// The next line split by KxSplitCSVLine, each line a record of its own; false at the end of the
// input and for a line longer than the stream's record limit (skipped and reported).
bool KxReadCSVRecord(kxmolistream& in, std::vector<std::string>& fields);

// Writes one row: every field but the first that holds a line break, a "|" or begins with "'"
// as its non-empty lines joined with "|" (a line that holds "|" or begins with "'" single-quoted,
// inner single quotes doubled), so that reading gives the value back; then the fields joined
// with "," (a field that holds "," or begins with a double quote double-quoted), and a line
// feed. False when the stream failed.
bool KxWriteCSVRow(kxmolostream& out, const std::vector<std::string>& fields);

}  // namespace KxChem
