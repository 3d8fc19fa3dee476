/*
 * Takes V3000 text apart into logical lines, numbers and KEY=VALUE pairs. The line reader joins
 * continued physical lines, the number readers walk a pointer over fields, and the splitter
 * prepares tokens for the property reader. That reader relies on the splitter's token shapes, a
 * list opening with the single token "=(" and closing with ")". The number readers move the
 * caller's pointer and set the value only on success, so a refused field can be read again in
 * another way.
 */
#include "chem/formats/mdl/mdl_v30_syntax.h"

#include <cstring>

#include "chem/io/mol_stream.h"

namespace KxChem {

namespace {

constexpr size_t kPrefixLength = 7;

bool IsTokenBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Unlike the token split, a field does not end at CR or LF, so the number readers refuse "12"
// followed by a CR.
bool EndOfField(char c) { return c == 0 || KxIsMDLV30Blank(c); }

}  // namespace

bool KxReadMDLV30Line(kxmolistream& in, std::string& text, bool keepPrefix) {
  text.clear();
  std::string line;
  for (;;) {
    if (!in.GetRecordLine(line)) return false;
    in.CountLine();
    if (line.size() < kPrefixLength || line.compare(0, kPrefixLength, KxMDLV30Prefix) != 0) {
      // The line is already taken from the stream, so it is handed over in text for the caller to
      // look at.
      if (text.empty()) text = line;
      return false;
    }
    if (text.empty() && keepPrefix)
      text = line;
    else
      text.append(line, kPrefixLength, std::string::npos);
    if (line.back() != '-') return true;
    // A bare prefix ends in a blank, so a '-' found here was appended to text and is what gets
    // removed. "1 C 0 -" followed by "0 0 0" becomes "1 C 0 0 0 0".
    text.pop_back();
  }
}

bool KxReadMDLV30Int(const char*& p, int64_t& value) {
  const char* s = p;
  while (KxIsMDLV30Blank(*s)) ++s;
  if (EndOfField(*s)) return false;
  bool negative = false;
  int64_t v = 0;
  for (; !EndOfField(*s); ++s) {
    if (*s == '-') {
      if (negative) return false;
      negative = true;
    } else if (*s >= '0' && *s <= '9') {
      v = v * 10 + (*s - '0');
      // Tested after each digit, so v stays far below the 64-bit limit. The lowest value accepted
      // is -2147483647.
      if (v > INT32_MAX) return false;
    } else {
      return false;
    }
  }
  value = negative ? -v : v;
  p = s;
  return true;
}

bool KxReadMDLFastDecimal(const char*& p, float& value) {
  const char* s = p;
  while (KxIsMDLV30Blank(*s)) ++s;
  bool negative = false;
  if (*s == '-') {
    negative = true;
    ++s;
  }
  uint64_t whole = 0, fraction = 0;
  unsigned digits = 0, decimals = 0;
  bool point = false;
  for (; !EndOfField(*s); ++s) {
    if (*s == '.') {
      if (point) return false;
      point = true;
    } else if (*s >= '0' && *s <= '9') {
      ++digits;
      if (point) {
        // Zeros after the point count too: "1.050" has fraction 50 and decimals 3, hence 1 + 50 /
        // 1000. The limit of 7 also keeps the index into kPowers in range.
        if (++decimals > 7) return false;
        fraction = fraction * 10 + static_cast<unsigned>(*s - '0');
      } else {
        // Past eighteen digits the slow reader does better.
        if (digits > 18) return false;
        whole = whole * 10 + static_cast<unsigned>(*s - '0');
      }
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  // Summed in double precision and rounded once: a sum of two floats can miss the float nearest
  // the text, and "8.803000" would be written back as "8.802999".
  static const double kPowers[8] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
  const double v = static_cast<double>(whole) + static_cast<double>(fraction) / kPowers[decimals];
  value = static_cast<float>(negative ? -v : v);
  p = s;
  return true;
}

namespace {

// One token of the plain split; a text before a closing ")" is looked at again, so that
// "ATOMS=(0)" parts like "ATOMS=(0 )" does. Consumes raw[i + 1] for a token ending in "=".
void ResplitToken(const std::vector<std::string>& raw, size_t& i, const std::string& t,
                  std::vector<std::string>& tokens) {
  // "CFG=1" stays whole, as something other than "(" follows its "=". "ATOMS=(2" does not, and
  // becomes ATOMS, =( and 2.
  const size_t first = t.find_first_of("=()");
  const bool whole = t[0] == '"' || first == std::string::npos ||
                     (first > 0 && first + 1 < t.size() && !(t[first] == '=' && t[first + 1] == '('));
  if (whole) {
    tokens.push_back(t);
  } else if (t.back() == ')') {
    size_t closing = 0;
    while (closing < t.size() && t[t.size() - 1 - closing] == ')') ++closing;
    if (closing < t.size()) {
      size_t none = raw.size();  // what stood before ")" takes no lookahead
      ResplitToken(raw, none, t.substr(0, t.size() - closing), tokens);
    }
    tokens.insert(tokens.end(), closing, ")");
  } else if (t.back() == '=') {
    if (i + 1 < raw.size() && raw[i + 1][0] == '(') {
      if (t.size() > 1) tokens.push_back(t.substr(0, t.size() - 1));
      tokens.push_back("=(");
      if (raw[i + 1].size() > 1) tokens.push_back(raw[i + 1].substr(1));
      ++i;
    }
  } else {
    const size_t eq = t.find('=');
    if (eq != std::string::npos && eq + 1 < t.size() && t[eq + 1] == '(') {
      if (eq > 0) tokens.push_back(t.substr(0, eq));
      tokens.push_back("=(");
      if (eq + 2 < t.size()) tokens.push_back(t.substr(eq + 2));
    } else {
      tokens.push_back(t);
    }
  }
}

}  // namespace

void KxSplitMDLV30Tokens(const char* text, std::vector<std::string>& tokens) {
  tokens.clear();
  std::vector<std::string> raw;
  for (const char* s = text; *s;) {
    while (*s && IsTokenBlank(*s)) ++s;
    const char* b = s;
    while (*s && !IsTokenBlank(*s)) ++s;
    if (s > b) raw.emplace_back(b, s);
  }
  // i goes in by reference: "ATOMS=" followed by "(2" yields ATOMS, =( and 2 in one call, and the
  // loop must not meet "(2" again.
  for (size_t i = 0; i < raw.size(); ++i) ResplitToken(raw, i, raw[i], tokens);
}

bool KxNextMDLV30Property(const std::vector<std::string>& tokens, size_t& i, bool keepEmpty, std::string& key,
                          std::string& value) {
  // Needs i below tokens.size(). i moves on even when the result is false, so a caller's loop gets
  // past a malformed property.
  std::string text = tokens[i++];
  if (i < tokens.size() && tokens[i][0] == '=') {
    if (tokens[i] == "=(") {
      text += tokens[i++];
      bool firstItem = true;
      // A list without its ")" runs on to the last token.
      while (i < tokens.size()) {
        const std::string& t = tokens[i++];
        if (t != ")" && !firstItem) text += ' ';
        text += t;
        firstItem = false;
        if (t == ")") break;
      }
    } else {
      text += tokens[i++];
    }
  }
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t eq = text.find('=', start);
    const std::string part = text.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
    // "CFG==1" splits into CFG, an empty part and 1: refused with keepEmpty, read as CFG and 1
    // without it.
    if (keepEmpty || !part.empty()) parts.push_back(part);
    if (eq == std::string::npos) break;
    start = eq + 1;
  }
  if (parts.size() != 2) return false;
  key = parts[0];
  value = parts[1];
  return true;
}

}  // namespace KxChem
