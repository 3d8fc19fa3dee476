/*
 * Cuts a stream into MOL2 records, each ending where the next start tag begins. The tag is known
 * by its first 11 bytes, which are taken off the stream to be compared, so the following call
 * finds only "LECULE" and NextRecord puts the missing bytes back. Line ends become single line
 * feeds on the way, and control characters other than tabs are dropped.
 */
#include "chem/io/mol2_tokenizer.h"

#include <cstring>
#include <string>

#include "platform/byte_stream.h"
#include "system/error_handler.h"
#include "system/range_text.h"

namespace KxChem {

namespace {

constexpr char kRecordStart[] = "@<TRIPOS>MO";
constexpr size_t kRecordStartLength = 11;
constexpr char kMoleculeTag[] = "@<TRIPOS>MOLECULE";

void WarnNonAscii(int byte) {
  std::string why;
  KxSystem::KxMaximumExceededText(why, char(127), byte);
  KxSystem::KxWarning("Non ASCII character encountered in MOL2 tokenizer %s", why.c_str());
}

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

// After a carriage return, the run of carriage returns and one line feed that end the line.
void SkipLineEndRest(KxPlatform::kxistream& in) {
  while (in.peek() == '\r') in.get();
  if (in.peek() == '\n') in.get();
}

}  // namespace

// End of input counts as a line end, so an unfinished last line still gets its line feed. A byte
// of 0x80 or more gives false with no line feed, which ends the record in NextRecord.
bool KxMOL2Tokenizer::AppendRestOfLine(KxPlatform::kxistream& in) {
  for (;;) {
    const int c = in.get();
    if (c < 0) break;
    if (c == '\n') break;
    if (c == '\r') {
      SkipLineEndRest(in);
      break;
    }
    if (c >= 0x80) {
      WarnNonAscii(c);
      return false;
    }
    if (c < 32 && c != '\t') continue;
    const char byte = char(c);
    Append(&byte, 1);
  }
  AppendLineFeed();
  return true;
}

std::string* KxMOL2Tokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  bool firstLine = true;
  while (in.peek() >= 0) {
    const size_t lineStart = Used();
    if (in.peek() == '@') {
      char head[kRecordStartLength];
      size_t n = 0;
      int c = 0;
      while (n < kRecordStartLength && (c = in.peek()) >= 0 && !IsLineEnd(c) && c < 0x80) head[n++] = char(in.get());
      // On the first line the tag opens this record; later it belongs to the next one and stays
      // out of the text.
      if (!firstLine && n == kRecordStartLength && std::memcmp(head, kRecordStart, n) == 0) break;
      Append(head, n);
      if (c < 0) {
        AppendLineFeed();
        break;
      }
    }
    if (!AppendRestOfLine(in)) break;
    if (firstLine && Used() - lineStart >= 6 && std::memcmp(Data() + lineStart, "LECULE", 6) == 0) {
      // The line is copied out first because Reset discards the buffer it lies in.
      std::string line(Data() + lineStart, Used() - lineStart);
      Reset();
      Append(kRecordStart, kRecordStartLength);
      Append(line);
    }
    firstLine = false;
  }
  return TakeRecord();
}

std::string KxMOL2Tokenizer::GetTitle(const std::string& record) {
  size_t lineStart = 0;
  const size_t tag = record.find(kMoleculeTag);
  if (tag != std::string::npos || record.compare(0, 6, "LECULE") == 0) {
    const size_t end = record.find_first_of("\r\n", tag == std::string::npos ? 0 : tag);
    if (end == std::string::npos) return std::string();
    // The title is the line after the tag line, and "\r\n" counts as one line end: in
    // "@<TRIPOS>MOLECULE\r\nbenzene\n" end is 17 and lineStart 19.
    lineStart = end + (record[end] == '\r' && end + 1 < record.size() && record[end + 1] == '\n' ? 2 : 1);
  }
  const size_t lineEnd = record.find_first_of("\r\n", lineStart);
  if (lineEnd == std::string::npos) return std::string();
  std::string line = record.substr(lineStart, lineEnd - lineStart);
  return line.compare(0, 5, "*****") == 0 ? std::string() : line;
}

}  // namespace KxChem
