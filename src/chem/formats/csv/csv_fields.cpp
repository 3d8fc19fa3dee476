/*
 * Converts between CSV rows and lists of fields, carrying a multi-line value on one line as pieces
 * joined by "|" and quoted with '. Reading splits a record at its commas, then expands the pieces
 * back into lines; writing folds them first and applies the comma quoting last.
 */
#include "chem/formats/csv/csv_fields.h"

#include "chem/io/mol_stream.h"
#include "platform/byte_stream.h"
#include "system/string_split.h"

namespace KxChem {

namespace {

// The lines of a "|"-joined value.
std::string PipeToLines(const std::string& field) {
  std::vector<std::string> lines;
  KxSystem::KxSplitQuoted(field, lines, '|', '\'');
  return KxSystem::KxJoin(lines, "\n", false);
}

// A bar or a leading ' needs the form even without a line break, since PipeToLines would read it
// as a separator or an opening quote.
bool NeedsPipeForm(const std::string& field) {
  return field.find_first_of("\r\n|") != std::string::npos || (!field.empty() && field[0] == '\'');
}

std::string LinesToPipe(const std::string& field) {
  std::vector<std::string> lines;
  KxSystem::KxTokenize(field, lines, "\r\n", true);
  return KxSystem::KxJoinQuoted(lines, '|', '\'');
}

}  // namespace

bool KxIsPipeBlockField(const std::string& field) {
  if (field.size() < 2) return false;
  std::vector<std::string> pieces;
  KxSystem::KxTokenizeQuoted(field, pieces, " ", "'", false);
  if (pieces.empty()) return false;
  const std::string& first = pieces[0];
  // A double quote still in front is skipped, so both "|a| b" with its quote and |a| b pass, while
  // |a b| fails because its first piece is |a.
  const size_t at = field[0] == '"' ? 1 : 0;
  return first.size() > at && first[at] == '|' && first.back() == '|';
}

bool KxSplitCSVLine(const std::string& line, std::vector<std::string>& fields, bool csv) {
  KxSystem::KxSplitQuoted(line, fields, ',', '"');
  if (fields.empty()) fields.emplace_back();
  if (!csv) return true;
  // A pipe block in the second field leaves the whole row as split, its bars being content.
  if (fields.size() >= 2) {
    const std::string& second = fields[1];
    const bool barStart = second.size() >= 2 && (second[0] == '|' || (second[0] == '"' && second[1] == '|'));
    if (barStart && KxIsPipeBlockField(second)) return true;
  }
  for (size_t i = 1; i < fields.size(); ++i) fields[i] = PipeToLines(fields[i]);
  return true;
}

bool KxReadCSVRecord(kxmolistream& in, std::vector<std::string>& fields) {
  std::string line;
  in.BeginRecord();
  if (!in.GetRecordLine(line)) return false;
  return KxSplitCSVLine(line, fields, true);
}

bool KxWriteCSVRow(kxmolostream& out, const std::vector<std::string>& fields) {
  std::vector<std::string> row(fields);
  // The first field is skipped here as in reading, so its bars stay literal.
  for (size_t i = 1; i < row.size(); ++i)
    if (NeedsPipeForm(row[i])) row[i] = LinesToPipe(row[i]);
  std::string text = KxSystem::KxJoinQuoted(row, ',', '"');
  text += '\n';
  out.GetStream().write(text);
  return static_cast<bool>(out);
}

}  // namespace KxChem
