// Parsing a JSON text into a document and writing a value back as compact text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "json/json_rapidjson.h"

namespace KxSystem {

// The deepest nesting of objects and arrays a document may have.
constexpr unsigned KxJSONMaxDepth = 256;

// Parses text into document; true only when it parses and its top-level value is an object.
// The parse is iterative and refuses nesting deeper than KxJSONMaxDepth, so no input can
// exhaust the stack here or in any recursive walk of the document later. Numbers are read at
// full precision (a written double reads back to the same double); the bare literals NaN,
// Infinity and -Infinity are accepted. Failures warn; the document is then to be discarded.
bool KxParseJSONDocument(KxJSONDocument& document, const char* text);

// The parse of KxParseJSONDocument alone, for readers with messages of their own: no warning,
// and any top-level value. code is RapidJSON's error code (0 when the text parsed; a nesting
// too deep stops the parse as the handler's error, code 16) and offset the byte at which the
// error was found.
struct KxJSONParseResult {
  unsigned code = 0;
  size_t offset = 0;
  bool tooDeep = false;
};
KxJSONParseResult KxParseJSONText(KxJSONDocument& document, const char* text);
// KxParseJSONDocument for a document with one large array of numbers (a grid's values): when
// the top-level object's member key is an array of numbers only, and the object's only member
// of that name, its elements go to numbers as floats instead of into the document, which holds
// an empty array there, and taken is true. Otherwise the document is the one KxParseJSONDocument
// makes, numbers is empty and taken false. Result and warnings are KxParseJSONDocument's.
bool KxParseJSONDocumentTakingNumbers(KxJSONDocument& document, const char* text, const char* key,
                                      std::vector<float>& numbers, bool& taken);

// RapidJSON's English text of an error code ("The document is empty.", "Invalid value.", ...).
const char* KxJSONParseErrorText(unsigned code);

// The compact text of a value, written as every writer of the toolkit writes.
std::string KxJSONValueToText(const KxJSONValue& value);

}  // namespace KxSystem
