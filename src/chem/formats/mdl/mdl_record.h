// One record of an MDL molfile, SD file or RDF file: the RDF and Rgroup-file wrappers, the three
// header lines, the counts line, the connection table, the SD data items and the record end.
#pragma once

#include <string>

namespace KxPlatform {
class kxistream;
}

namespace KxChem {

class KxMolBase;
class kxmolistream;

// Reads one record into the molecule (cleared by the caller); true when its connection table
// was read. After a failed table, or a record cut at the stream's record limit, an SD stream is
// moved past the record's "$$$$".
bool KxReadMDLFile(kxmolistream& in, KxMolBase& mol);

// The wrapper and header lines: title (trimmed), dimension from the program line, comment
// (untrimmed). countsLine is left empty unless a record without its title line made the
// header reader take the counts line itself.
bool KxReadMDLRecordHeader(kxmolistream& in, KxMolBase& mol, std::string& countsLine);

// Skips consecutive lines that begin with '$'; true when a known marker was among them.
bool KxSkipMDLDollarLines(KxPlatform::kxistream& in);

// What follows "M  END" up to the record end: SD data items, Rgroup definitions, "$$$$".
bool KxReadMDLRecordTail(kxmolistream& in, KxMolBase& mol, bool sdMode);

// One SD data item whose header line has been read; the pair goes to the molecule's SD data.
// In SD mode a value line beginning with "$$$$" ends the item and the record: recordEnd (when
// given) tells so.
bool KxReadSDDataItem(kxmolistream& in, const std::string& header, KxMolBase& mol, bool sdMode,
                      bool* recordEnd = nullptr);

// SD format only: skips lines up to and including the next one that begins with "$$$$"; true
// when one was found. Other formats: nothing, false.
bool KxSkipToSDRecordEnd(kxmolistream& in);

// Warns that the input ended inside the record's part named ("header", "atom block", ...),
// naming the record and its source.
void KxReportMDLTruncation(kxmolistream& in, const KxMolBase& mol, const char* part);

}  // namespace KxChem
