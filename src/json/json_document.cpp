#include "json/json_document.h"

#include <charconv>
#include <cstring>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "system/error_handler.h"

namespace KxSystem {
namespace {

// Not RapidJSON's full-precision flag: 1.1.0's exact conversion normalises a zero significand
// ("0.000…0" past 22 places, "0e-30"), undefined behaviour that returns an arbitrary double. The
// handler converts doubles again from their text instead, exactly. The recursive parse, not the
// iterative one: the handler stops the parse past KxJSONMaxDepth levels, so that the recursion
// stays shallow however deep the text nests, and the recursive parse takes a tenth less time
// over a molecule file. Its results and messages are those the iterative parse gave; where the
// two parses word an error differently, ParseWith gives the iterative parse's words.
constexpr unsigned kParseFlags = rapidjson::kParseNanAndInfFlag;

// Hands every event on to the document, counting the nesting and stopping the parse when it
// goes past the limit; doubles are converted again from their text, correctly rounded. Given a
// key, the numbers of the top-level member of that name go to a float array instead when it is
// an array: the document gets an empty array there. Anything but a number inside that array, or
// a second member of that name, stops the parse as irregular.
class DepthLimitedHandler {
 public:
  DepthLimitedHandler(KxJSONDocument& document, const rapidjson::StringStream& stream,
                      const char* key = nullptr, std::vector<float>* numbers = nullptr)
      : m_document(document), m_stream(stream), m_key(key), m_numbers(numbers) {}

  bool Null() { return Regular() && m_document.Null(); }
  bool Bool(bool b) { return Regular() && m_document.Bool(b); }
  bool Int(int i) { return m_taking ? Take(i) : m_document.Int(i); }
  bool Uint(unsigned i) { return m_taking ? Take(i) : m_document.Uint(i); }
  bool Int64(int64_t i) { return m_taking ? Take(double(i)) : m_document.Int64(i); }
  bool Uint64(uint64_t i) { return m_taking ? Take(double(i)) : m_document.Uint64(i); }
  bool Double(double d) { return m_taking ? Take(FromText(d)) : m_document.Double(FromText(d)); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_document.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return Regular() && m_document.String(s, n, copy); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    m_keyed = false;
    if (m_key && m_depth == 1 && std::strlen(m_key) == n && std::memcmp(m_key, s, n) == 0) {
      if (m_seen) return Irregular();
      m_seen = m_keyed = true;
    }
    return m_document.Key(s, n, copy);
  }
  bool StartObject() {
    m_keyed = false;
    return (Regular() && Enter() && m_document.StartObject()) || StopAtBracket();
  }
  bool EndObject(rapidjson::SizeType members) {
    --m_depth;
    return m_document.EndObject(members);
  }
  bool StartArray() {
    const bool take = m_keyed;
    if (!Regular() || !Enter()) return StopAtBracket();
    m_taking = take;
    return m_document.StartArray();
  }
  bool EndArray(rapidjson::SizeType elements) {
    --m_depth;
    if (m_taking) elements = 0;
    m_taking = false;
    return m_document.EndArray(elements);
  }

  bool TooDeep() const { return m_tooDeep; }
  // Where the handler stopped the parse at an opening bracket: the bracket's offset, which the
  // iterative parse reported (the recursive one has taken the bracket first); else npos.
  size_t StopOffset() const { return m_stopOffset; }
  bool StoppedIrregular() const { return m_irregular; }

 private:
  bool Take(double d) {
    m_numbers->push_back(static_cast<float>(d));
    return true;
  }
  // A value other than a number may not stand in the taken array; a value other than an array
  // after the key is simply stored.
  bool Regular() {
    m_keyed = false;
    return !m_taking || Irregular();
  }
  bool StopAtBracket() {
    m_stopOffset = m_stream.Tell() - 1;
    return false;
  }
  bool Irregular() {
    m_irregular = true;
    return false;
  }

  // The reader parses a number on a copy of the stream and moves the stream on only after this
  // call, so the number's text starts where the stream stands. NaN and the infinities keep the
  // reader's value.
  double FromText(double d) const {
    const char* begin = m_stream.src_;
    const char* end = begin;
    // The reader's value is already exact for a plain decimal of at most 15 digits: it divides
    // the digits, exact as a double, by a power of ten at most 1e15, also exact, and one
    // division rounds correctly. Coordinates are such numbers; only others are converted again.
    unsigned digits = 0;
    bool plain = true;
    for (char c; IsNumberChar(c = *end); ++end) {
      if (c >= '0' && c <= '9')
        ++digits;
      else if (c == 'e' || c == 'E')
        plain = false;
    }
    if (plain && digits <= 15) return d;
    double exact = 0;
    auto [ptr, ec] = std::from_chars(begin, end, exact);
    return begin < end && ec == std::errc() && ptr == end ? exact : d;
  }

  static bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
  }

  bool Enter() {
    if (++m_depth <= KxJSONMaxDepth) return true;
    m_tooDeep = true;
    return false;
  }

  KxJSONDocument& m_document;
  const rapidjson::StringStream& m_stream;
  const char* m_key;
  std::vector<float>* m_numbers;
  unsigned m_depth = 0;
  size_t m_stopOffset = size_t(-1);
  bool m_tooDeep = false;
  bool m_keyed = false;
  bool m_seen = false;
  bool m_taking = false;
  bool m_irregular = false;
};

// Whether the text's first byte after white space, at offset, is a closing bracket, a comma or
// a colon: such a text is reported as an empty document, not as an invalid value.
bool StartsWithPunctuation(const char* text, size_t offset) {
  for (size_t i = 0; i < offset; ++i)
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') return false;
  const char c = text[offset];
  return c == '}' || c == ']' || c == ',' || c == ':';
}

KxJSONParseResult ParseWith(KxJSONDocument& document, rapidjson::StringStream& stream, DepthLimitedHandler& handler) {
  rapidjson::Reader reader;
  // The document takes the root off the handler's stack only when the parse succeeded.
  auto parse = [&](KxJSONDocument&) { return !reader.Parse<kParseFlags>(stream, handler).IsError(); };
  document.Populate(parse);
  KxJSONParseResult result;
  result.code = static_cast<unsigned>(reader.GetParseErrorCode());
  result.offset = reader.GetErrorOffset();
  if (result.code == rapidjson::kParseErrorTermination && handler.StopOffset() != size_t(-1))
    result.offset = handler.StopOffset();
  if (result.code == rapidjson::kParseErrorValueInvalid && StartsWithPunctuation(stream.head_, result.offset))
    result.code = rapidjson::kParseErrorDocumentEmpty;
  result.tooDeep = handler.TooDeep();
  return result;
}

// The warnings of KxParseJSONDocument for a parse result.
bool Accepted(const KxJSONParseResult& parsed, const KxJSONDocument& document) {
  if (parsed.tooDeep) {
    KxWarning("JSON: document nested deeper than %u levels", KxJSONMaxDepth);
    return false;
  }
  if (parsed.code != 0) {
    KxWarning("JSON: parse error offset %d: %s", static_cast<int>(parsed.offset), KxJSONParseErrorText(parsed.code));
    return false;
  }
  if (!document.IsObject()) {
    KxWarning("JSON: Top level document must be an object");
    return false;
  }
  return true;
}

}  // namespace

KxJSONParseResult KxParseJSONText(KxJSONDocument& document, const char* text) {
  rapidjson::StringStream stream(text ? text : "");
  DepthLimitedHandler handler(document, stream);
  return ParseWith(document, stream, handler);
}

const char* KxJSONParseErrorText(unsigned code) {
  if (code > rapidjson::kParseErrorUnspecificSyntaxError) return "Unknown error.";
  return rapidjson::GetParseError_En(static_cast<rapidjson::ParseErrorCode>(code));
}

bool KxParseJSONDocument(KxJSONDocument& document, const char* text) {
  return Accepted(KxParseJSONText(document, text), document);
}

bool KxParseJSONDocumentTakingNumbers(KxJSONDocument& document, const char* text, const char* key,
                                      std::vector<float>& numbers, bool& taken) {
  numbers.clear();
  rapidjson::StringStream stream(text ? text : "");
  DepthLimitedHandler handler(document, stream, key, &numbers);
  const KxJSONParseResult parsed = ParseWith(document, stream, handler);
  if (handler.StoppedIrregular()) {
    // The whole document, and its own warnings, as a plain parse gives them.
    std::vector<float>().swap(numbers);
    taken = false;
    return KxParseJSONDocument(document, text);
  }
  taken = document.IsObject() && document.HasMember(key) && document[key].IsArray();
  if (!taken) std::vector<float>().swap(numbers);
  return Accepted(parsed, document);
}

std::string KxJSONValueToText(const KxJSONValue& value) {
  rapidjson::StringBuffer buffer;
  KxJSONWriter writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace KxSystem
