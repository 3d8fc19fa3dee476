/*
 * Cuts text into fields at delimiters, with or without regard to quotes, or at white space, and
 * joins fields back into text. KxSplitQuoted works in two passes: KxTokenizeQuoted finds the field
 * ends and leaves the quotes in place, then CleanQuoted strips them. KxJoinQuoted goes the other
 * way, quoting a field where a later split would otherwise misread it.
 */
#include "system/string_split.h"

#include <cstring>

namespace KxSystem {
namespace {

bool IsIn(const std::string& set, char c) { return set.find(c) != std::string::npos; }

template <class Container>
bool Tokenize(const std::string& text, Container& fields, const std::string& delimiters,
              bool skipEmpty) {
  fields.clear();
  size_t start = 0;
  // Runs one step past the last character, so that the end of the text closes the last field as a
  // delimiter would: "a,b" gives "a" at 1 and "b" at 3.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsIn(delimiters, text[i])) continue;
    if (!skipEmpty || i > start) fields.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return true;
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The field without its surrounding quotes and with doubled quotes undoubled.
std::string CleanQuoted(std::string field, char quote) {
  // Four characters are the least that can hold a doubled quote inside surrounding ones. The outer
  // quotes stay on during this step and come off below: 'x''y' becomes 'x'y' and then x'y.
  if (field.size() >= 4 && field.front() == quote && field.back() == quote) {
    std::string undoubled(1, quote);
    for (size_t i = 1; i + 1 < field.size(); ++i) {
      undoubled.push_back(field[i]);
      // The bound on i + 2 keeps the closing quote from being taken as the second half of a pair.
      if (field[i] == quote && i + 2 < field.size() && field[i + 1] == quote) ++i;
    }
    undoubled.push_back(quote);
    field.swap(undoubled);
  }
  if (field.size() >= 2 && field.front() == quote && field.back() == quote)
    field = field.substr(1, field.size() - 2);
  return field;
}

}  // namespace

bool KxTokenize(const std::string& text, std::vector<std::string>& fields,
                const std::string& delimiters, bool skipEmpty) {
  return Tokenize(text, fields, delimiters, skipEmpty);
}

bool KxTokenize(const std::string& text, std::list<std::string>& fields,
                const std::string& delimiters, bool skipEmpty) {
  return Tokenize(text, fields, delimiters, skipEmpty);
}

bool KxTokenizeQuoted(const std::string& text, std::vector<std::string>& fields,
                      const std::string& delimiters, const std::string& quotes, bool skipEmpty) {
  fields.clear();
  if (text.empty()) return true;
  if (delimiters.empty()) return false;
  const size_t n = text.size();
  size_t i = 0;
  for (; i < n && IsIn(delimiters, text[i]); ++i)
    if (!skipEmpty) fields.emplace_back();
  if (i == n) {
    // The loop has added one field for each delimiter; this is the one after the last, so ",,"
    // gives three.
    if (!skipEmpty) fields.emplace_back();
    return true;
  }
  while (i < n) {
    size_t end = i;
    const char q = text[i];
    // A quote character opens a quoted field only as the first character of the field, and not as
    // the last character of the text, where it is plain content.
    if (IsIn(quotes, q) && i + 1 < n) {
      size_t close = std::string::npos;
      for (size_t j = i + 1; j < n; ++j) {
        if (text[j] != q) continue;
        if (j + 1 < n && text[j + 1] == q) {
          ++j;
          continue;
        }
        close = j;
        break;
      }
      // An unclosed quote takes the rest of the text as one field. Otherwise the scan goes on from
      // the closing quote, so text between it and the next delimiter stays in the field.
      end = close == std::string::npos ? n : close;
    }
    while (end < n && !IsIn(delimiters, text[end])) ++end;
    fields.push_back(text.substr(i, end - i));
    if (end >= n) break;
    size_t next = end;
    while (next < n && IsIn(delimiters, text[next])) ++next;
    if (!skipEmpty) {
      // One delimiter of the run separates this field from the next and the others stand for empty
      // fields. At the end of the text no field follows, so all of them count: "a,,b," gives one
      // empty field after "a" and one after "b".
      size_t empties = next - end - (next < n ? 1 : 0);
      for (size_t k = 0; k < empties; ++k) fields.emplace_back();
    }
    i = next;
  }
  return true;
}

bool KxSplitQuoted(const std::string& line, std::vector<std::string>& fields, char separator,
                   char quote) {
  // The delimiter set holds one character, so the call can't fail for want of delimiters.
  KxTokenizeQuoted(line, fields, std::string(1, separator), std::string(1, quote), false);
  for (std::string& f : fields) f = CleanQuoted(std::move(f), quote);
  return true;
}

bool KxSplitWhitespace(const std::string& text, std::vector<std::string>& tokens, bool keepEmpty,
                       size_t maxTokens, size_t* stop) {
  tokens.clear();
  const size_t n = std::strlen(text.c_str());
  size_t i = 0;
  bool first = true;
  for (;;) {
    const size_t runStart = i;
    while (i < n && IsWhite(text[i])) ++i;
    const size_t run = i - runStart;
    if (i >= n) {
      if (keepEmpty && run > 0) tokens.emplace_back();
      if (stop) *stop = n;
      return true;
    }
    // Before the first token one white character is enough for an empty token; later it takes two,
    // as one is the plain separator.
    if (keepEmpty && (first ? run > 0 : run >= 2)) tokens.emplace_back();
    // Tested after the white space is skipped, so *stop is the start of the next token: "a b  c"
    // with a limit of 2 stops at 5.
    if (maxTokens != 0 && tokens.size() >= maxTokens) {
      if (stop) *stop = i;
      return true;
    }
    const size_t start = i;
    while (i < n && !IsWhite(text[i])) ++i;
    tokens.push_back(text.substr(start, i - start));
    first = false;
  }
}

std::string KxJoin(const std::vector<std::string>& fields, const std::string& separator,
                   bool trailing) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += separator;
    out += fields[i];
  }
  if (trailing && !fields.empty()) out += separator;
  return out;
}

std::string KxQuoteField(const std::string& field, char separator, char quote) {
  // A quote further inside needs no quoting, because the splitter gives it a meaning only at the
  // start of a field.
  if (field.empty() || (field.find(separator) == std::string::npos && field.front() != quote))
    return field;
  std::string out(1, quote);
  for (char c : field) {
    out.push_back(c);
    if (c == quote) out.push_back(quote);
  }
  out.push_back(quote);
  return out;
}

std::string KxJoinQuoted(const std::vector<std::string>& fields, char separator, char quote) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out.push_back(separator);
    out += KxQuoteField(fields[i], separator, quote);
  }
  return out;
}

}  // namespace KxSystem
