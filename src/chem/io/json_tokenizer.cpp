#include "chem/io/json_tokenizer.h"

#include <string_view>

#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxChem {

namespace {

bool IsJSONSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What may stand between documents: white space and the punctuation of an array of them.
bool IsSeparator(char c) { return IsJSONSpace(static_cast<unsigned char>(c)) || c == '[' || c == ']' || c == ','; }

// The index of the quote that closes the string opening at open, or the text's size.
size_t StringEnd(const std::string& text, size_t open) {
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i;
  }
  return text.size();
}

size_t SkipSpace(const std::string& text, size_t i) {
  while (i < text.size() && IsJSONSpace(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace

// The text is cut out of the stream's buffer a buffer at a time, not a byte at a time: the
// scan keeps its place in strings and nesting across refills, and each run of bytes is taken
// whole.
std::string* KxJSONTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  for (std::string_view chunk; !(chunk = in.buffered()).empty();) {
    size_t i = 0;
    while (i < chunk.size() && IsSeparator(chunk[i])) ++i;
    in.consume(i);
    if (i == chunk.size()) continue;
    if (chunk[i] != '{') {
      KxSystem::KxWarning("invalid json document");
      return nullptr;
    }
    return ReadDocument(in);
  }
  return nullptr;
}

std::string* KxJSONTokenizer::ReadDocument(KxPlatform::kxistream& in) {
  unsigned depth = 0;
  bool inString = false, escaped = false;
  for (std::string_view chunk; !(chunk = in.buffered()).empty();) {
    const char* const begin = chunk.data();
    const char* const end = begin + chunk.size();
    const char* p = begin;
    bool closed = false;
    while (p < end && !closed) {
      if (inString) {
        if (escaped) {
          escaped = false;
          ++p;
          continue;
        }
        // The rest of the string up to its next quote or backslash.
        while (p < end && *p != '"' && *p != '\\') ++p;
        if (p == end) break;
        if (*p == '\\')
          escaped = true;
        else
          inString = false;
        ++p;
        continue;
      }
      const char c = *p++;
      if (c == '"')
        inString = true;
      else if (c == '{')
        ++depth;
      else if (c == '}')
        closed = --depth == 0;
    }
    const size_t taken = size_t(p - begin);
    Append(begin, taken);
    in.consume(taken);
    if (closed) break;
  }
  return TakeRecord();
}

// The first key "title" of the outermost object, by a scan that knows strings and nesting; its
// value when that is a string (escapes kept as written), else the empty title.
std::string KxJSONTokenizer::GetTitle(const std::string& record) {
  int depth = 0;
  for (size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == '"') {
      const size_t close = StringEnd(record, i);
      const bool isTitle = depth == 1 && record.compare(i + 1, close - i - 1, "title") == 0;
      i = close;
      if (!isTitle) continue;
      size_t at = SkipSpace(record, close + 1);
      if (at >= record.size() || record[at] != ':') continue;  // a value, not a key
      at = SkipSpace(record, at + 1);
      if (at >= record.size() || record[at] != '"') return std::string();
      const size_t end = StringEnd(record, at);
      return record.substr(at + 1, end - at - 1);
    }
  }
  return std::string();
}

}  // namespace KxChem
