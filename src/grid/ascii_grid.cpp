/*
 * Reads and writes a regular float grid as plain text. Reading takes the title, mid point, counts,
 * spacing and values in that fixed order, and a header line that fails ends the read. Values
 * collect in a vector, so the target gets its counts and values together at the end, while title,
 * mid point and spacing are set as they are parsed. The vell grid reader goes through a temporary
 * grid and carries its content over; both writers share one routine.
 */
#include "grid/ascii_grid.h"

#include <cmath>
#include <string>
#include <vector>

#include "grid/grid_copy.h"
#include "system/error_handler.h"
#include "system/string_format.h"
#include "system/string_parse.h"
#include "system/string_split.h"

using KxPlatform::kxistream;
using KxPlatform::kxostream;

namespace KxSystem {

namespace {

// The tokens of the next line (none at the end of the input).
std::vector<std::string> AsciiLineTokens(kxistream& in) {
  std::string line;
  in.getline(line);
  std::vector<std::string> tokens;
  // Runs of blanks and tabs count as one separator, so a padded line such as "Dim:      3      2
  // 2" still gives four tokens.
  KxTokenize(line, tokens, " \t\n", true);
  return tokens;
}

// The count is tested before tokens[0] is touched, which keeps an empty line from being indexed;
// callers pass a count of at least 1.
bool AsciiHeaderLine(const std::vector<std::string>& tokens, size_t count, const char* keyword) {
  if (tokens.size() == count && tokens[0] == keyword) return true;
  KxWarning("Problem reading %s line in Ascii grid", keyword);
  return false;
}

float AsciiFloat(const std::string& text) {
  float v = 0;
  KxStringToFloat(text, v);
  return v;
}

unsigned AsciiCount(const std::string& text) {
  unsigned v = 0;
  KxStringToUInt(text, v, 10);
  return v;
}

// Equal, or unordered (a NaN on either side).
bool AsciiSame(float a, float b) { return !(a < b || a > b); }

}  // namespace

bool KxReadAsciiGridText(kxistream& in, KxGrid<float>& grid) {
  std::vector<std::string> tokens = AsciiLineTokens(in);
  if (tokens.empty() || tokens[0] != "Title:") {
    KxWarning("Problem reading Title: line in Ascii grid");
    return false;
  }
  // A bare "Title:" sets nothing, which lets KxReadAsciiGrid keep the title its grid already had.
  if (tokens.size() > 1) {
    std::string title = tokens[1];
    for (size_t t = 2; t < tokens.size(); ++t) title += " " + tokens[t];
    grid.SetTitle(title);
  }

  tokens = AsciiLineTokens(in);
  if (!AsciiHeaderLine(tokens, 4, "Mid:")) return false;
  grid.SetMid(AsciiFloat(tokens[1]), AsciiFloat(tokens[2]), AsciiFloat(tokens[3]));

  tokens = AsciiLineTokens(in);
  if (!AsciiHeaderLine(tokens, 4, "Dim:")) return false;
  const unsigned nx = AsciiCount(tokens[1]), ny = AsciiCount(tokens[2]), nz = AsciiCount(tokens[3]);
  // A zero count skips the check, and a refused size also comes back as 0, so one test covers
  // both.
  const unsigned size = nx && ny && nz ? KxCheckGridDimensions(nx, ny, nz) : 0;
  if (size == 0) {
    KxWarning("Problem reading Dim: line in Ascii grid");
    return false;
  }

  tokens = AsciiLineTokens(in);
  if (!AsciiHeaderLine(tokens, 2, "Spacing:")) return false;
  // Taken silently, a spacing the grid refuses left it at its default of 0.5.
  const float spacing = AsciiFloat(tokens[1]);
  if (!(std::isfinite(spacing) && spacing > 0)) {
    KxWarning("Ascii grid spacing is not a positive finite number: %s", tokens[1].c_str());
    return false;
  }
  grid.SetSpacing(spacing);

  tokens = AsciiLineTokens(in);
  if (!AsciiHeaderLine(tokens, 1, "Values:")) return false;

  // The values grow with the lines that arrive, never ahead of them.
  std::vector<float> values;
  std::string line;
  for (unsigned n = 0; n < size; ++n) {
    if (!in.getline(line)) {
      KxWarning("Reached early end-of-file.");
      KxWarning("Expected grid size: %d, found: %d", int(size), int(n));
      return false;
    }
    // A line that does not convert still adds a value, so later lines keep their places: a bad
    // third line gives 0 at index 2.
    float v = 0;
    if (!KxStringToFloat(line, v)) KxWarning("Could not read floating point value from the text '%s'", line.c_str());
    values.push_back(v);
  }
  // The counts go in before the values, because size was computed from them and the grid still has
  // its old ones here.
  grid.SetDimensions(nx, ny, nz);
  grid.SetValues(values.data(), size);
  return true;
}

bool KxReadAsciiGrid(kxistream& in, KxVellGrid& grid) {
  KxGrid<float> text;
  // The result is kept for the end, since what was parsed before a failure is still carried over.
  const bool read = KxReadAsciiGridText(in, text);
  const bool same = text.GetXDim() == grid.GetXDim() && text.GetYDim() == grid.GetYDim() &&
                    text.GetZDim() == grid.GetZDim() && AsciiSame(text.GetXMid(), grid.GetXMid()) &&
                    AsciiSame(text.GetYMid(), grid.GetYMid()) && AsciiSame(text.GetZMid(), grid.GetZMid()) &&
                    AsciiSame(text.GetSpacing(), grid.GetSpacing());
  // The chain stops at the first refusal, so the mid point is set only after the new spacing and
  // counts were accepted.
  if (!same && grid.SetSpacing(text.GetSpacing()) &&
      grid.SetDimensions(text.GetXDim(), text.GetYDim(), text.GetZDim()))
    grid.SetMid(text.GetXMid(), text.GetYMid(), text.GetZMid());
  KxCopyGridValues(*grid.GetFloatMultiGrid().GetGrid(0), text);
  if (text.HasTitle()) grid.SetTitle(text.GetTitle());
  return read;
}

namespace {

bool WriteAsciiGrid(kxostream& out, const std::string& title, const KxFixedGrid<float>& grid) {
  // One flush at the end: the lines are the same as with a flush after each.
  std::string text = "Title: " + title + "\n";
  // Six fixed decimals: a mid of 1e-7 is written as 0.000000.
  text += KxStringPrintf("Mid: %12.6f %12.6f %12.6f\n", grid.GetXMid(), grid.GetYMid(), grid.GetZMid());
  text += KxStringPrintf("Dim: %6d %6d %6d\n", int(grid.GetXDim()), int(grid.GetYDim()), int(grid.GetZDim()));
  text += KxStringPrintf("Spacing: %12.6f\nValues:\n", grid.GetSpacing());
  bool ok = out.write(text) == text.size();
  const float* values = grid.GetValues();
  const unsigned size = grid.GetSize();
  for (unsigned n = 0; n < size && ok; ++n) {
    text = KxStringPrintf("%-12.6e\n", values[n]);
    ok = out.write(text) == text.size();
  }
  // The flush stands first in the expression so that it runs even after a failed write.
  return out.flush() && ok;
}

}  // namespace

bool KxWriteAsciiGridText(kxostream& out, const KxFixedGrid<float>& grid) {
  return WriteAsciiGrid(out, grid.GetTitle(), grid);
}

bool KxWriteAsciiGrid(kxostream& out, const KxVellGrid& grid) {
  // The set view holds the title the grid had when the views were last rebuilt; the grid's
  // own is the one to keep.
  return WriteAsciiGrid(out, grid.GetTitle(), *grid.GetFloatMultiGrid().GetGrid(0));
}

}  // namespace KxSystem
