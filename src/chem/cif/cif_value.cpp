#include "chem/cif/cif_value.h"

#include <algorithm>

#include "system/string_edit.h"

namespace KxChem {
namespace {

bool EnclosedBy(const std::string& v, char c) { return v.size() >= 2 && v.front() == c && v.back() == c; }

bool IsTextField(const std::string& v) {
  return v.size() >= 3 && v.front() == ';' && v.back() == ';' && v[v.size() - 2] == '\n';
}

// What ends a quoted string when it follows the closing quote.
bool EndsQuotedString(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#'; }

// No quote character inside [from, to) that a reader would take as the closing one.
bool QuotesHold(const std::string& v, char quote, size_t from, size_t to) {
  for (size_t i = from; i < to && i + 1 < v.size(); ++i)
    if (v[i] == quote && EndsQuotedString(v[i + 1])) return false;
  return true;
}

bool DoubleQuotesHold(const std::string& v) { return QuotesHold(v, '"', 0, v.size()); }

// A quoted string that reads back whole: a quote inside followed by a blank would end it.
bool ReadsAsQuoted(const std::string& v) {
  for (char quote : {'\'', '"'})
    if (EnclosedBy(v, quote) && QuotesHold(v, quote, 1, v.size() - 1)) return true;
  return false;
}

// Reserved words are case-blind (in ASCII, whatever the locale).
bool StartsWithWord(const std::string& v, const char* word) {
  for (size_t i = 0; word[i]; ++i) {
    if (i >= v.size()) return false;
    const char c = v[i] >= 'A' && v[i] <= 'Z' ? char(v[i] + ('a' - 'A')) : v[i];
    if (c != word[i]) return false;
  }
  return true;
}

// Lines of a text field end in a line feed alone: the CIF writer drops a carriage return
// before one, and a run of them is one line end. A line that began with a semicolon would end
// the field: it is joined to the line before, which cleaning does anyway.
void NormaliseTextField(std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\r') {
      const size_t next = field.find_first_not_of('\r', i);
      if (next != std::string::npos && field[next] == '\n') {
        i = next - 1;
        continue;
      }
    }
    if (field[i] == '\n' && i > 0 && i + 2 < field.size() && field[i + 1] == ';') continue;
    out += field[i];
  }
  field.swap(out);
}

void WrapInTextField(std::string& v) { v = ";" + v + "\n;"; }

struct Notes {
  bool singleQuoted, doubleQuoted;
  char first;
  bool hasLineFeed, hasBlank, fieldEnd, semicolonWrapped;
};

// Single quotes unless the value holds one; double quotes where they can hold it; else a text
// field.
void Quote(std::string& v, Notes& n) {
  if (v.find('\'') == std::string::npos) {
    v = "'" + v + "'";
  } else if (DoubleQuotesHold(v)) {
    v = "\"" + v + "\"";
  } else {
    WrapInTextField(v);
    n.hasLineFeed = n.fieldEnd = n.semicolonWrapped = true;
  }
  n.singleQuoted = EnclosedBy(v, '\'');
  n.doubleQuoted = EnclosedBy(v, '"');
}

void BreakIntoLines(std::string& v, size_t width) {
  std::string out;
  out.reserve(v.size() + v.size() / width + 1);
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0 && i % width == 0) out += '\n';
    out += v[i];
  }
  if (v.size() % width == 0) out += '\n';
  v.swap(out);
}

bool InnerAllBlanks(const std::string& v) {
  return std::all_of(v.begin() + 1, v.end() - 1, [](char c) { return c == ' '; });
}

}  // namespace

bool KxIsBareCIFValue(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '!' || c > '~') return false;
  switch (text[0]) {
    case '_': case '#': case '$': case '\'': case '"': case ';':
      return false;
    case 'd': case 'D':
      return !StartsWithWord(text, "data_");
    case 'l': case 'L':
      return !StartsWithWord(text, "loop_");
    case 'g': case 'G':
      return !StartsWithWord(text, "global_");
    case 's': case 'S':
      return !StartsWithWord(text, "save_") && !StartsWithWord(text, "stop_");
    default:
      return true;
  }
}

void KxFormatCIFValue(std::string& value, size_t width) {
  std::string& v = value;
  if (v.size() <= width && KxIsBareCIFValue(v)) return;  // every step would keep it
  if (v.empty() || v == " ") {
    v = "?";
    return;
  }
  Notes n{EnclosedBy(v, '\''),
          EnclosedBy(v, '"'),
          v[0],
          v.find('\n') != std::string::npos,
          v.find(' ') != std::string::npos,
          v.size() >= 4 && v[v.size() - 2] == '\n',
          v.front() == ';' && v.back() == ';'};

  if (v.front() == '\n' || v.back() == '\n') {
    const size_t from = v.find_first_not_of('\n');
    if (from == std::string::npos) {  // nothing but line feeds: no value to write
      v = "?";
      return;
    }
    v = v.substr(from, v.find_last_not_of('\n') + 1 - from);
    n.hasLineFeed = v.find('\n') != std::string::npos;
  }

  bool quote = false;
  if (v.size() > width) {
    if (n.singleQuoted || n.doubleQuoted) {
      // The text field holds what the quotes held: quotes kept inside would become part of
      // the value for every other reader.
      v = v.substr(1, v.size() - 2);
      WrapInTextField(v);
      n.hasLineFeed = n.fieldEnd = n.semicolonWrapped = true;
    }
    if (!n.hasBlank) {
      if (!n.hasLineFeed && width > 0) BreakIntoLines(v, width);
      n.hasLineFeed = true;
      quote = n.first == '_';
    } else {
      quote = (!n.hasLineFeed && !n.singleQuoted && !n.doubleQuoted) || n.first == '_';
    }
  } else if (n.hasBlank) {
    quote = (!n.hasLineFeed && !n.singleQuoted && !n.doubleQuoted) || n.first == '_';
  } else {
    quote = n.first == '_';
  }
  if (quote) Quote(v, n);

  if (n.hasBlank && (n.singleQuoted || n.doubleQuoted) && InnerAllBlanks(v)) v = ".";

  if (n.hasLineFeed && v.size() > 3 && !(n.fieldEnd && n.semicolonWrapped)) {
    const size_t from = v.find_first_not_of(';');
    v.erase(0, from == std::string::npos ? v.size() : from);
    while (!v.empty() && v.back() == ';') v.pop_back();
    while (!v.empty() && v.back() == '\n') v.pop_back();
    WrapInTextField(v);
  }

  // What the steps above leave in a form CIF cannot read back as this one value.
  if (!IsTextField(v) && v.find('\n') != std::string::npos) WrapInTextField(v);
  if (IsTextField(v)) {
    NormaliseTextField(v);
  } else if (!ReadsAsQuoted(v) && !KxIsBareCIFValue(v)) {
    Quote(v, n);
  }
}

void KxCleanCIFValues(std::vector<std::string>& values) {
  for (std::string& v : values) {
    if (v == "?" || v == "." || v == ";") {
      v.clear();
      continue;
    }
    if (!v.empty() && v.front() == ';') v.erase(0, 1);
    if (!v.empty() && v.back() == ';') v.pop_back();
    v.erase(std::remove(v.begin(), v.end(), '\n'), v.end());
    if (!v.empty() && (v.front() == '\'' || v.front() == '"')) v.erase(0, 1);
    if (!v.empty() && (v.back() == '\'' || v.back() == '"')) v.pop_back();
    if (!v.empty()) v = KxSystem::KxTrim(v);
  }
}

}  // namespace KxChem
