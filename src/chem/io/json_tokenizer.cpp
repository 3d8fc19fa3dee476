#include "chem/io/json_tokenizer.h"

#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxChem {

namespace {

bool IsJSONSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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

std::string* KxJSONTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  int c;
  while ((c = in.peek()) >= 0 && (IsJSONSpace(c) || c == '[' || c == ']' || c == ',')) in.get();
  if (c < 0) return nullptr;
  if (c != '{') {
    KxSystem::KxWarning("invalid json document");
    return nullptr;
  }
  unsigned depth = 0;
  bool inString = false, escaped = false;
  while ((c = in.get()) >= 0) {
    const char byte = char(c);
    Append(&byte, 1);
    if (inString) {
      if (escaped)
        escaped = false;
      else if (byte == '\\')
        escaped = true;
      else if (byte == '"')
        inString = false;
    } else if (byte == '"') {
      inString = true;
    } else if (byte == '{') {
      ++depth;
    } else if (byte == '}' && --depth == 0) {
      break;
    }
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
