/*
 * Finds one-line records in a stream and takes titles out of them. The SMILES and InChI tokenizers
 * read on until a line qualifies and append only that one, while CSV takes the next line as it is;
 * all give null when input ends first. SMILES and InChI share one title rule.
 */
#include "chem/io/line_tokenizers.h"

#include <vector>

#include "platform/byte_stream.h"
#include "system/string_split.h"

namespace KxChem {

// "CCO  ethanol\n" gives "ethanol". Line ends are skipped along with blanks, so "CCO \n" gives an
// empty title.
std::string KxNotationLineTitle(const std::string& record) {
  const size_t gap = record.find_first_of(" \t");
  if (gap == std::string::npos) return std::string();
  const size_t start = record.find_first_not_of(" \t\r\n", gap);
  if (start == std::string::npos) return std::string();
  const size_t end = record.find_first_of("\r\n", start);
  return record.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string* KxSMILESTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  for (;;) {
    if (!ReadLine(in)) return nullptr;
    const std::string& line = LastLine();
    if (line.empty() || line[0] == '#' || line[0] == ' ' || line[0] == '\t') continue;
    AppendLastLine();
    return TakeRecord();
  }
}

std::string KxSMILESTokenizer::GetTitle(const std::string& record) { return KxNotationLineTitle(record); }

std::string* KxINCHITokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  for (;;) {
    if (!ReadLine(in)) return nullptr;
    // A line shorter than six characters compares unequal and is passed over.
    if (LastLine().compare(0, 6, "InChI=") != 0) continue;
    AppendLastLine();
    return TakeRecord();
  }
}

std::string KxINCHITokenizer::GetTitle(const std::string& record) { return KxNotationLineTitle(record); }

std::string* KxCSVTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  if (!AppendLine(in)) return nullptr;
  return TakeRecord();
}

std::string KxCSVTokenizer::GetTitle(const std::string& record) {
  // The record's line end is no part of its last field.
  const size_t end = record.find_first_of("\r\n");
  std::vector<std::string> fields;
  // "CCO,ethanol,46\n" gives "ethanol". Without a line end, end is npos and substr takes the whole
  // record.
  KxSystem::KxSplitQuoted(record.substr(0, end), fields, ',', '"');
  return fields.size() >= 2 ? fields[1] : std::string();
}

}  // namespace KxChem
