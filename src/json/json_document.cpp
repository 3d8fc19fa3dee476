#include "json/json_document.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "system/error_handler.h"

namespace KxSystem {
namespace {

constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag | rapidjson::kParseNanAndInfFlag;

// Hands every event on to the document, counting the nesting and stopping the parse when it
// goes past the limit.
class DepthLimitedHandler {
 public:
  explicit DepthLimitedHandler(KxJSONDocument& document) : m_document(document) {}

  bool Null() { return m_document.Null(); }
  bool Bool(bool b) { return m_document.Bool(b); }
  bool Int(int i) { return m_document.Int(i); }
  bool Uint(unsigned i) { return m_document.Uint(i); }
  bool Int64(int64_t i) { return m_document.Int64(i); }
  bool Uint64(uint64_t i) { return m_document.Uint64(i); }
  bool Double(double d) { return m_document.Double(d); }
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
  bool Enter() {
    if (++m_depth <= KxJSONMaxDepth) return true;
    m_tooDeep = true;
    return false;
  }

  KxJSONDocument& m_document;
  unsigned m_depth = 0;
  bool m_tooDeep = false;
};

}  // namespace

bool KxParseJSONDocument(KxJSONDocument& document, const char* text) {
  rapidjson::Reader reader;
  DepthLimitedHandler handler(document);
  rapidjson::StringStream stream(text ? text : "");
  // The document takes the root off the handler's stack only when the parse succeeded.
  auto parse = [&](KxJSONDocument&) { return !reader.Parse<kParseFlags>(stream, handler).IsError(); };
  document.Populate(parse);
  if (handler.TooDeep()) {
    KxWarning("JSON: document nested deeper than %u levels", KxJSONMaxDepth);
    return false;
  }
  if (reader.HasParseError()) {
    KxWarning("JSON: parse error offset %d: %s", static_cast<int>(reader.GetErrorOffset()),
              rapidjson::GetParseError_En(reader.GetParseErrorCode()));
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
