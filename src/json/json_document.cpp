#include "json/json_document.h"

#include <charconv>
#include <cstring>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "system/error_handler.h"

namespace KxSystem {
namespace {

// Not RapidJSON's full-precision flag: 1.1.0's exact conversion normalises a zero significand
// ("0.000…0" past 22 places, "0e-30"), undefined behaviour that returns an arbitrary double. The
// handler converts every double again from its text instead, exactly.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag;

// Hands every event on to the document, counting the nesting and stopping the parse when it
// goes past the limit; doubles are converted again from their text, correctly rounded.
class DepthLimitedHandler {
 public:
  DepthLimitedHandler(KxJSONDocument& document, const rapidjson::StringStream& stream)
      : m_document(document), m_stream(stream) {}

  bool Null() { return m_document.Null(); }
  bool Bool(bool b) { return m_document.Bool(b); }
  bool Int(int i) { return m_document.Int(i); }
  bool Uint(unsigned i) { return m_document.Uint(i); }
  bool Int64(int64_t i) { return m_document.Int64(i); }
  bool Uint64(uint64_t i) { return m_document.Uint64(i); }
  bool Double(double d) { return m_document.Double(FromText(d)); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_document.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_document.String(s, n, copy); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_document.Key(s, n, copy); }
  bool StartObject() { return Enter() && m_document.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --m_depth;
    return m_document.EndObject(members);
  }
  bool StartArray() { return Enter() && m_document.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --m_depth;
    return m_document.EndArray(elements);
  }

  bool TooDeep() const { return m_tooDeep; }

 private:
  // The reader parses a number on a copy of the stream and moves the stream on only after this
  // call, so the number's text starts where the stream stands. NaN and the infinities keep the
  // reader's value.
  double FromText(double d) const {
    const char* begin = m_stream.src_;
    const char* end = begin;
    while (*end && std::strchr("0123456789+-.eE", *end)) ++end;
    double exact = 0;
    auto [ptr, ec] = std::from_chars(begin, end, exact);
    return begin < end && ec == std::errc() && ptr == end ? exact : d;
  }

  bool Enter() {
    if (++m_depth <= KxJSONMaxDepth) return true;
    m_tooDeep = true;
    return false;
  }

  KxJSONDocument& m_document;
  const rapidjson::StringStream& m_stream;
  unsigned m_depth = 0;
  bool m_tooDeep = false;
};

}  // namespace

KxJSONParseResult KxParseJSONText(KxJSONDocument& document, const char* text) {
  rapidjson::Reader reader;
  rapidjson::StringStream stream(text ? text : "");
  DepthLimitedHandler handler(document, stream);
  // The document takes the root off the handler's stack only when the parse succeeded.
  auto parse = [&](KxJSONDocument&) { return !reader.Parse<kParseFlags>(stream, handler).IsError(); };
  document.Populate(parse);
  KxJSONParseResult result;
  result.code = static_cast<unsigned>(reader.GetParseErrorCode());
  result.offset = reader.GetErrorOffset();
  result.tooDeep = handler.TooDeep();
  return result;
}

const char* KxJSONParseErrorText(unsigned code) {
  if (code > rapidjson::kParseErrorUnspecificSyntaxError) return "Unknown error.";
  return rapidjson::GetParseError_En(static_cast<rapidjson::ParseErrorCode>(code));
}

bool KxParseJSONDocument(KxJSONDocument& document, const char* text) {
  const KxJSONParseResult parsed = KxParseJSONText(document, text);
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

std::string KxJSONValueToText(const KxJSONValue& value) {
  rapidjson::StringBuffer buffer;
  KxJSONWriter writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace KxSystem
