/*
 * Splits PDB input into records and finds a record's title. NextRecord appends lines until
 * EndsEntry accepts the last one or the input runs out. GetTitle works only from the text handed
 * to it, so it needs no particular stream position.
 */
#include "chem/io/pdb_tokenizer.h"

#include <algorithm>
#include <string>

#include "platform/byte_stream.h"
#include "system/string_edit.h"

namespace KxChem {

namespace {

constexpr size_t kTitleColumn = 10;       // column 11
constexpr size_t kMoleculeColumn = 20;    // column 21, after " MOLECULE:"
constexpr size_t kLastTitleColumn = 72;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The bound on at matters because std::string::compare throws when the start lies past the end.
// Text that stops short of the word simply does not match.
bool HasAt(const std::string& text, size_t at, const char* word) {
  return at <= text.size() && text.compare(at, std::char_traits<char>::length(word), word) == 0;
}

}  // namespace

bool KxPDBTokenizer::EndsEntry(const std::string& line) const {
  if ((m_flags & 0x2) && line.compare(0, 3, "END") == 0) return true;
  if ((m_flags & 0x4) && line.compare(0, 4, "ENDM") == 0) return true;
  return (m_flags & 0x1) && line.compare(0, 3, "TER") == 0 && (line.size() == 3 || line[3] == ' ');
}

std::string* KxPDBTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  while (AppendLine(in))
    if (EndsEntry(LastLine())) break;
  return TakeRecord();
}

// The first COMPND record that names something: "MOL_ID:" records are passed over; a
// " MOLECULE:" record gives the name after it without its closing ';'.
std::string KxPDBTokenizer::GetTitle(const std::string& record) {
  const std::string text = KxSystem::KxTabsToSpaces(record);
  size_t from = 0;
  for (;;) {
    size_t at = text.find("COMPND", from);
    // Only a COMPND that starts a line counts; one inside a REMARK's text is passed over.
    while (at != std::string::npos && at != 0 && text[at - 1] != '\n' && text[at - 1] != '\r')
      at = text.find("COMPND", at + 1);
    if (at == std::string::npos) return std::string();
    // Moved on before any test, so each continue below makes progress.
    from = at + 6;
    size_t lineEnd = text.find_first_of("\r\n", at);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    if (HasAt(text, at + kTitleColumn, "MOL_ID:")) continue;
    bool molecule = false;
    size_t start = at + 6;
    // Four blanks mean no continuation number, and the text starts in column 11. "COMPND   2
    // MOLECULE: X;" has a digit there, so it reaches the next test and starts in column 21.
    if (HasAt(text, at + 6, "    ")) {
      start = at + kTitleColumn;
    } else if (HasAt(text, at + kTitleColumn, " MOLECULE:")) {
      start = at + kMoleculeColumn;
      molecule = true;
    }
    while (start < lineEnd && IsBlank(text[start])) ++start;
    if (start >= lineEnd) continue;
    const size_t end = std::min(lineEnd, at + kLastTitleColumn);
    if (start >= end) continue;
    std::string title = KxSystem::KxTrim(text.substr(start, end - start));
    if (molecule && !title.empty() && title.back() == ';') title.pop_back();
    return title;
  }
}

}  // namespace KxChem
