// The syntax of MDL V3000 lines: logical lines over "M  V30 " physical lines with "-"
// continuation, the integer and fast decimal fields, and the KEY=VALUE property tokens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KxChem {

class kxmolistream;

// What every V3000 physical line starts with.
constexpr char KxMDLV30Prefix[] = "M  V30 ";

// One logical V30 line into text: the whole first physical line with keepPrefix, else without its
// "M  V30 "; a line ending in "-" continues with the next one's text after its prefix, the "-"
// and the prefix disappearing. False at the end of input, and when the next physical line is not
// a V30 line (which then stands in text when nothing came before it).
bool KxReadMDLV30Line(kxmolistream& in, std::string& text, bool keepPrefix);

// Whether c separates V3000 fields.
inline bool KxIsMDLV30Blank(char c) { return c == ' ' || c == '\t'; }

// An integer field at p (blanks and TABs skipped): digits, a '-' anywhere making it negative.
// False, with p at the field, when it is absent, holds another character or a second '-', or
// overflows 32 bits; else p is moved past it.
bool KxReadMDLV30Int(const char*& p, int64_t& value);

// A decimal at p (blanks and TABs skipped) in the fast form: an optional '-', digits with at most
// one '.' and at most seven digits after it, up to a blank, TAB or the end; the float nearest the
// text. False for any other text (an exponent, a '+'), which the caller reads the slow way.
bool KxReadMDLFastDecimal(const char*& p, float& value);

// The text split at blanks, TABs, CR and LF, and re-split so that "=(", the items of a
// parenthesized list and ")" stand apart: «ATOMS=(2 1 3)» gives ATOMS, =(, 2, 1, 3, ).
void KxSplitMDLV30Tokens(const char* text, std::vector<std::string>& tokens);

// The property starting at tokens[i], rebuilt (a list with single blanks inside its
// parentheses) and split at "=" into key and value; i is moved past its tokens. keepEmpty keeps
// empty parts of the split (atom properties), else they are dropped (bond properties). False
// when the split does not give exactly two parts.
bool KxNextMDLV30Property(const std::vector<std::string>& tokens, size_t& i, bool keepEmpty, std::string& key,
                          std::string& value);

}  // namespace KxChem
