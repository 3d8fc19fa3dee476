// CIF values as raw tokens: formatting plain text into the token a CIF file holds, and
// cleaning tokens back into plain text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace KxChem {

// The width at which long values are wrapped into text fields.
constexpr size_t kKxCIFValueWidth = 80;

// Turns a value into a raw token in place: "?" for an empty value, quotes for a value with a
// blank or one CIF would not read bare, a text field for a value with line feeds or longer
// than width without blanks (broken into lines of width). A token already in written form
// ("?", ".", a quoted string, a text field) stays as it is, except that a quoted string
// longer than width becomes a text field of the text between the quotes. Every result reads
// back through a CIF parser as one value.
void KxFormatCIFValue(std::string& value, size_t width);

// True when the text reads back from CIF as this one bare value: printable ASCII without
// blanks that opens no other kind of token (a tag, comment, quoted string, text field, save
// frame reference or reserved word, the latter without regard to case).
bool KxIsBareCIFValue(const std::string& text);

// Raw tokens back to plain text in place: the null markers become empty, the semicolons, line
// feeds and outer quotes of a token go (the lines of a text field are joined with nothing
// between), then the blanks at both ends.
void KxCleanCIFValues(std::vector<std::string>& values);

}  // namespace KxChem
