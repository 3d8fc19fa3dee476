#include "chem/io/counted_tokenizers.h"

#include <cstdint>

#include "platform/byte_stream.h"
#include "system/string_edit.h"

namespace KxChem {

namespace {

constexpr size_t kCountedGrowRoom = 4097;

// The unsigned number at the start of text (after blanks and tabs), saturating; false without
// a digit.
bool LeadingCount(const std::string& text, size_t from, uint64_t& count) {
  size_t i = from;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  count = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    count = count > UINT32_MAX ? count : count * 10 + unsigned(text[i] - '0');
  return true;
}

size_t AfterLineEnd(const std::string& text, size_t end) {
  return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
}

}  // namespace

KxXYZTokenizer::KxXYZTokenizer() : KxTokenizerBase(kCountedGrowRoom) {}

std::string* KxXYZTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  if (!ReadLine(in)) return nullptr;
  uint64_t count = 0;
  if (!LeadingCount(LastLine(), 0, count)) return nullptr;
  AppendLastLine();
  // The title and each atom line take a line feed at least.
  if (count >= Room()) Cut();
  for (uint64_t i = 0; i <= count; ++i)
    if (!AppendLine(in)) break;
  return TakeRecord();
}

std::string KxXYZTokenizer::GetTitle(const std::string& record) {
  const size_t first = record.find_first_of("\r\n");
  if (first == std::string::npos) return std::string();
  const size_t start = AfterLineEnd(record, first);
  if (start >= record.size()) return std::string();
  const size_t end = record.find_first_of("\r\n", start);
  return record.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

KxMMODTokenizer::KxMMODTokenizer() : KxTokenizerBase(kCountedGrowRoom) {}

std::string* KxMMODTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  if (!AppendLine(in)) return nullptr;
  uint64_t count = 0;
  if (!LeadingCount(LastLine(), 1, count)) count = 0;
  if (count > 0) {
    // Each atom line takes 4 characters and its line feed at least.
    if (count > Room() / 5) Cut();
    for (uint64_t i = 0; i < count; ++i) {
      if (!ReadLine(in) || LastLine().size() < 4) return nullptr;
      AppendLastLine();
    }
    return TakeRecord();
  }
  while (ReadLine(in)) {
    AppendLastLine(false);
    if (LastLine().size() < 4) break;
    AppendLineFeed();
  }
  return TakeRecord();
}

std::string KxMMODTokenizer::GetTitle(const std::string& record) {
  // The title lies on the header line, from column 9 (column 8 too, where Open Babel starts it).
  const size_t lineEnd = record.find_first_of("\r\n");
  if (lineEnd == std::string::npos) return std::string();
  const size_t start = record.find_first_not_of(" \t", 7);
  if (start == std::string::npos || start >= lineEnd) return std::string();
  return KxSystem::KxTrim(record.substr(start, lineEnd - start));
}

}  // namespace KxChem
