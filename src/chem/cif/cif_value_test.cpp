/*
 * Pins the exact results of converting plain text to CIF tokens and tokens back to plain text. Two
 * small wrappers turn the in-place functions into string-in, string-out calls, so table rows can
 * be compared directly. Formatting is checked on plain text and on tokens already written,
 * cleaning on single tokens and on one formatted value.
 */
#include "chem/cif/cif_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KxChem {
namespace {

std::string Format(std::string v) {
  KxFormatCIFValue(v, kKxCIFValueWidth);
  return v;
}

std::string Clean(std::string v) {
  std::vector<std::string> values{std::move(v)};
  KxCleanCIFValues(values);
  return values[0];
}

TEST(KxFormatCIFValue, TokensFromPlainText) {
  // Lengths sit around the width of 80: a80 just fits, while a80 + b5 has 85 characters and no
  // blank, so it breaks after 80.
  const std::string a80(80, 'a'), b5(5, 'b'), b80(80, 'b');
  const std::string words = std::string(60, 'w') + " " + std::string(39, 'x');  // 100 characters
  struct Case {
    std::string in, out;
  };
  // One blank gives "?" but two give ".". In the row with 80 letters before ";b", a break at 80
  // would put the semicolon first on its line and end the text field early, so the line stays
  // whole.
  const Case cases[] = {
      {"", "?"},
      {" ", "?"},
      {"  ", "."},
      {"word", "word"},
      {"a b", "'a b'"},
      {"it's x", "\"it's x\""},
      {"_x", "'_x'"},
      {"?", "?"},
      {".", "."},
      {"'a b'", "'a b'"},
      {";line one\nline two\n;", ";line one\nline two\n;"},
      {a80 + b5, ";" + a80 + "\n" + b5 + "\n;"},
      {a80 + b80, ";" + a80 + "\n" + b80 + "\n;"},
      {words, "'" + words + "'"},
      {"line one\nline two", ";line one\nline two\n;"},
      {"\n\nword\n", "word"},
      {"'" + a80 + "'", ";" + a80 + "\n;"},
      {"\"" + words + "\"", ";" + words + "\n;"},
      // What CIF could not read back as the same value.
      {"it's \"x\" y", ";it's \"x\" y\n;"},  // neither quote can hold it
      {"\n\n", "?"},
      {"a\nb", ";a\nb\n;"},
      {"a\n;b", ";a;b\n;"},
      {"a\r\nb\r\r\nc\rd\n", ";a\nb\nc\rd\n;"},
      {std::string(80, 'a') + ";b", ";" + a80 + ";b\n;"},
      {"#1", "'#1'"},
      {";x", "';x'"},
      {"$x", "'$x'"},
      {"loop_x", "'loop_x'"},
      {"DATA_x", "'DATA_x'"},
      {"'", "\"'\""},
      {"a\tb", "'a\tb'"},
      {"a\rb", "'a\rb'"},
      {"'x' y'", "\"'x' y'\""},  // looks quoted, but the inner quote would end it

      {"\xc3\x85", "'\xc3\x85'"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.in), c.out) << "[" << c.in << "]";
}

TEST(KxFormatCIFValue, TokensPassAgainUnchanged) {
  // A second pass must not quote a token again; ";\n;" is a text field with no text.
  for (const char* token : {"?", ".", "'a b'", "\"it's x\"", ";a\nb\n;", ";\n;", "x", "'_x'", "1.5"})
    EXPECT_EQ(Format(token), token);
}

TEST(KxCleanCIFValues, TokensToPlainText) {
  struct Case {
    const char *in, *out;
  };
  // Only a bare "." is a null marker: "'.'" loses its quotes and stays a dot.
  const Case cases[] = {
      {"?", ""},           {".", ""},         {";", ""},          {"", ""},
      {"'a b'", "a b"},    {"\"it's\"", "it's"}, {"'x\"", "x"},    {";line one\nline two\n;", "line oneline two"},
      {"word", "word"},    {"' padded '", "padded"}, {"'.'", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(Clean(c.in), c.out) << "[" << c.in << "]";
  // The round trip loses the line feed, leaving "one" and "line" joined.
  EXPECT_EQ(Clean(Format("line one\nline two")), "line oneline two");
}

}  // namespace
}  // namespace KxChem
