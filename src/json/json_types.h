// The names public headers give to JSON writers and values, and the words every JSON writer and
// reader shares, without the JSON library behind them.
#pragma once

namespace KxSystem {

// A compact writer over a text buffer and a value of a parsed document; both are defined in
// json/json_rapidjson.h, which only the JSON and data-flow sources include.
class KxJSONWriter;
class KxJSONValue;
// The members of one object found by a table of names: json/json_members.h.
class KxJSONMembers;

// Bits of the flag word handed to every JSON writer. The others belong to the molecule writer.
constexpr unsigned KxJSONWriteGenericData = 0x200;
constexpr unsigned KxJSONEscapeAngleBrackets = 0x800;
// The word the grid and molecule handlers write with: generic data on, no escaping.
constexpr unsigned KxJSONDefaultFlags = 0x4397;

// The format version written into molecule, grid and container documents.
constexpr const char* KxJSONVersionText = "0.91";

}  // namespace KxSystem
