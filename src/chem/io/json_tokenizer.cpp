#include "chem/io/json_tokenizer.h"

#include <memory>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Where a document's scan stands between runs of bytes.
struct ScanState {
  unsigned depth = 0;
  bool inString = false;
  bool escaped = false;  // the next byte is escaped
};

// One byte of the scan; true when it closes the document.
bool Step(ScanState& s, char c) {
  if (s.escaped) {
    s.escaped = false;
  } else if (s.inString) {
    if (c == '\\')
      s.escaped = true;
    else if (c == '"')
      s.inString = false;
  } else if (c == '"') {
    s.inString = true;
  } else if (c == '{') {
    ++s.depth;
  } else if (c == '}') {
    return --s.depth == 0;
  }
  return false;
}

// The end of the document in [p, end) (past its closing brace), or end. Where SSE2 is there,
// sixteen bytes a step: only the quotes, backslashes and braces among them are looked at, and
// most bytes of a molecule document (its coordinates, its data values) are none of these.
const char* Scan(ScanState& s, const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)));
    unsigned stops = unsigned(_mm_movemask_epi8(marks));
    if (s.escaped) {
      // The first byte is the escaped one, whatever it is.
      s.escaped = false;
      stops &= ~1u;
    }
    while (stops) {
      const unsigned i = unsigned(__builtin_ctz(stops));
      stops &= stops - 1;
      if (Step(s, p[i])) return p + i + 1;
      if (s.escaped && i < 15) {
        s.escaped = false;
        stops &= ~(1u << (i + 1));
      }
    }
  }
#endif
  for (; p < end; ++p)
    if (Step(s, *p)) return p + 1;
  return end;
}

// The document whose '{' the stream stands on, cut out of the stream's buffer a run of bytes at
// a time, not a byte at a time: the scan keeps its place in strings and nesting across refills.
std::unique_ptr<std::string> ReadDocument(KxPlatform::kxistream& in, size_t limit, bool& cut) {
  auto text = std::make_unique<std::string>();
  ScanState state;
  for (std::string_view chunk; !(chunk = in.buffered()).empty();) {
    const char* const begin = chunk.data();
    const char* const end = begin + chunk.size();
    const char* const stop = Scan(state, begin, end);
    const size_t taken = size_t(stop - begin);
    if (!cut && taken > limit - text->size()) {
      cut = true;
      std::string().swap(*text);
    }
    if (!cut) text->append(begin, taken);
    in.consume(taken);
    if (state.depth == 0) break;
  }
  if (cut || text->empty()) text.reset();
  return text;
}

}  // namespace

std::unique_ptr<std::string> KxJSONTokenizer::NextDocument(KxPlatform::kxistream& in, size_t limit, bool& cut) {
  cut = false;
  for (std::string_view chunk; !(chunk = in.buffered()).empty();) {
    size_t i = 0;
    while (i < chunk.size() && IsSeparator(chunk[i])) ++i;
    in.consume(i);
    if (i == chunk.size()) continue;
    if (chunk[i] != '{') {
      KxSystem::KxWarning("invalid json document");
      return nullptr;
    }
    return ReadDocument(in, limit, cut);
  }
  return nullptr;
}

std::string* KxJSONTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  bool cut = false;
  std::unique_ptr<std::string> text = NextDocument(in, GetRecordLimit(), cut);
  if (cut) Cut();
  return text.release();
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
