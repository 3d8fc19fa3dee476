/*
 * Reads an XPLOR density map, in text or binary form, into a KxVellGrid. KxReadXPLORMap tells the
 * forms apart by the first eight bytes, and either header reader fills the same Header, so the
 * rest of the path is shared. The extents become point counts, the values are gathered in file
 * order and then rearranged with x fastest, and SetFromMap places them. Once the form is known the
 * stream is read forward only, so each step relies on the one before having consumed exactly its
 * part. The target grid is not touched until all values are read.
 */
#include "grid/xplor_map.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "grid/grid_base.h"
#include "system/error_handler.h"
#include "system/string_parse.h"

using KxPlatform::kxistream;

namespace KxSystem {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "binary XPLOR maps are read as the host holds them");

namespace {

constexpr size_t kHeaderLineLimit = 1023;
constexpr size_t kSectionLineLimit = 85;
constexpr size_t kFieldWidth = 12;
// In the order they are tried; the last one found wins.
const char* const kAxisOrders[6] = {"ZYX", "ZXY", "YXZ", "YZX", "XZY", "XYZ"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The cut applies to the header and section lines; TextValues calls getline itself, so value lines
// keep their full length.
bool ReadLine(kxistream& in, std::string& line, size_t limit) {
  if (!in.getline(line)) return false;
  if (line.size() > limit) line.resize(limit);
  return true;
}

// The index of the last keyword the text holds, or -1.
int FindAxisOrder(const char* text, size_t length) {
  int found = -1;
  const std::string s(text, length);
  // The winner is decided by the order of the table, not by the position in the text: "XYZ ZYX"
  // and "ZYX XYZ" both give 5.
  for (int k = 0; k < 6; ++k)
    if (s.find(kAxisOrders[k]) != std::string::npos) found = k;
  return found;
}

struct Header {
  int extent[9];  // NA, AMIN, AMAX, NB, BMIN, BMAX, NC, CMIN, CMAX
  float cell[6];
  // An index into kAxisOrders; negative until a keyword is found.
  int order = -1;
};

bool ReadTextHeader(kxistream& in, Header& h) {
  std::string line;
  do {
    if (!ReadLine(in, line, kHeaderLineLimit)) {
      KxWarning("Failed to retrieve number of title lines");
      return false;
    }
  } while (KxCountNumberTokens(line.c_str()) == 0);
  // Stays 0 when the line's number is not at its start, as sscanf then converts nothing; no title
  // lines are skipped in that case.
  int titles = 0;
  std::sscanf(line.c_str(), "%d", &titles);
  for (int t = 0; t < titles; ++t)
    if (!ReadLine(in, line, kHeaderLineLimit)) return false;
  if (!ReadLine(in, line, kHeaderLineLimit) || KxCountNumberTokens(line.c_str()) != 9 ||
      std::sscanf(line.c_str(), "%d %d %d %d %d %d %d %d %d", &h.extent[0], &h.extent[1], &h.extent[2], &h.extent[3],
                  &h.extent[4], &h.extent[5], &h.extent[6], &h.extent[7], &h.extent[8]) != 9)
    return false;
  // The sixth field starts at column 60, so it needs at least 61 characters to hold anything.
  if (!ReadLine(in, line, kHeaderLineLimit) || line.size() <= 5 * kFieldWidth) return false;
  for (size_t f = 0; f < 6; ++f)
    if (!KxStringToFloat(line.substr(f * kFieldWidth, kFieldWidth), h.cell[f])) return false;
  // Lines between the cell and the keyword are passed over, and the first line with a keyword ends
  // the header.
  do {
    if (!ReadLine(in, line, kHeaderLineLimit)) {
      KxWarning("Could not find the ordering specification");
      return false;
    }
    h.order = FindAxisOrder(line.data(), line.size());
  } while (h.order < 0);
  return true;
}

// Expects the stream just after the title count. Each 8-byte framing read takes the closing word
// of one record and the opening word of the next; the last takes 4 bytes, because the section loop
// reads the opening word of its own record. The framing values are not compared with anything.
bool ReadBinaryHeader(kxistream& in, int titles, Header& h) {
  unsigned char order[3];
  std::int32_t framing[2];
  double cell[6];
  if (!in.skip(std::int64_t(titles) * 80) || in.read(framing, 8) < 8 || in.read(h.extent, 36) < 36 ||
      in.read(framing, 8) < 8 || in.read(cell, 48) < 48 || in.read(framing, 8) < 8 || in.read(order, 3) < 3 ||
      in.read(framing, 4) < 4) {
    KxWarning("Truncated XPLOR map");
    return false;
  }
  for (int i = 0; i < 6; ++i) h.cell[i] = float(cell[i]);
  h.order = FindAxisOrder(reinterpret_cast<const char*>(order), 3);
  if (h.order < 0) {
    KxWarning("XPLOR: Axes mode %.3s is not recognized.", reinterpret_cast<const char*>(order));
    return false;
  }
  return true;
}

// The text form's values: 12-column fields read on across lines.
class TextValues {
 public:
  explicit TextValues(kxistream& in) : m_in(in) {}
  bool Next(float& v) {
    if (m_at >= m_line.size()) {
      m_at = 0;
      if (!m_in.getline(m_line)) m_line.clear();
    }
    // A field is cut off at the end of its line and never joined with the next one. At the end of
    // the input the line is empty, so the empty field fails to convert and the warning ends
    // without text.
    const std::string field = m_line.substr(m_at, kFieldWidth);
    m_at += kFieldWidth;
    if (KxStringToFloat(field, v)) return true;
    KxWarning("Unable to convert string to number while reading XPLOR file: %s", field.c_str());
    return false;
  }
  // A section starts on a line of its own.
  void NewSection() { m_at = m_line.size(); }

 private:
  kxistream& m_in;
  std::string m_line;
  size_t m_at = 0;
};

}  // namespace

int KxCountNumberTokens(const char* text) {
  int count = 0;
  for (const char* p = text; *p;) {
    while (IsBlank(*p)) ++p;
    if (!*p) break;
    while (*p == '+' || *p == '-' || *p == '.') ++p;
    // Only the first character after signs and points decides, so "1a" counts and "a1" does not.
    if (KxIsDigit(*p)) ++count;
    while (*p && !IsBlank(*p)) ++p;
  }
  return count;
}

bool KxReadXPLORSectionLine(float& number, kxistream& in) {
  std::string line;
  do {
    if (!ReadLine(in, line, kSectionLineLimit)) return false;
  } while (KxCountNumberTokens(line.c_str()) == 0);
  const size_t start = line.find_first_not_of(" \t");
  // When the token ends the line this is npos, and substr clamps the huge length to what is left.
  const size_t end = line.find_first_of(" \t", start);
  if (!KxStringToFloat(line.substr(start, end - start), number)) number = 0;
  return true;
}

bool KxReadXPLORMap(kxistream& in, KxVellGrid& grid) {
  const std::int64_t start = in.tell();
  std::int32_t lead[2] = {0, 0};
  // In a text map these four bytes are characters, and four spaces already read as a number far
  // above 100. A binary map keeps its position after the two words; a text map is rewound.
  const bool binary = in.read(lead, 8) == 8 && lead[1] >= 1 && lead[1] <= 100;
  Header h;
  if (binary) {
    if (!ReadBinaryHeader(in, lead[1], h)) return false;
  } else {
    if (!in.backTo(start) || !ReadTextHeader(in, h)) return false;
  }

  int mins[3], ends[3], n[3];
  unsigned wholeCell = 0;
  const char axisName[3] = {'X', 'Y', 'Z'};
  for (int a = 0; a < 3; ++a) {
    const int* e = h.extent + 3 * a;
    // The exclusive end, in 64 bits because a maximum of INT32_MAX would overflow an int. Extents
    // 0 to 9 give end 10 and 10 points; a minimum equal to the end passes here and is refused
    // below as a zero count.
    const std::int64_t end = std::int64_t(e[2]) + 1;
    if (end < e[1]) {
      KxWarning("Invalid %c dimensions for XPLOR file reading: %i < %i", axisName[a], int(end), e[1]);
      return false;
    }
    if (end > INT32_MAX) return false;
    // A count past int wrapped negative, and no section was read before the grid was sized.
    if (end - e[1] > INT32_MAX) {
      KxWarning("Invalid %c dimensions for XPLOR file reading: %lld points", axisName[a],
                static_cast<long long>(end - e[1]));
      return false;
    }
    mins[a] = e[1];
    ends[a] = int(end);
    n[a] = int(end - e[1]);
    // As many points as intervals per edge means the axis holds one whole cell, so SetFromMap can
    // repeat its first plane at the far side.
    if (e[0] == n[a]) wholeCell |= 1u << a;
  }
  if (n[0] == 0 || n[1] == 0 || n[2] == 0) return false;
  const unsigned size = KxCheckGridDimensions(unsigned(n[0]), unsigned(n[1]), unsigned(n[2]));
  if (size == 0) return false;

  // Letters name the axes of sections, rows and values, in file order.
  const char* order = kAxisOrders[h.order];
  // "YXZ" gives 1, 0, 2: sections along y, rows along x, values along z.
  const int axes[3] = {order[0] - 'X', order[1] - 'X', order[2] - 'X'};
  // Grows only as values arrive; reserving from the header's counts would let an extent alone
  // decide the allocation.
  std::vector<float> fileOrder;
  TextValues text(in);
  for (int s = 0; s < n[axes[0]]; ++s) {
    if (binary) {
      std::int32_t words[4];
      if (in.read(words, 16) < 16) {
        KxWarning("Truncated XPLOR map");
        return false;
      }
    } else {
      float number;
      text.NewSection();
      // The section number is not used, and a missing line shows up as a failed value below.
      KxReadXPLORSectionLine(number, in);
    }
    const size_t count = size_t(n[axes[1]]) * size_t(n[axes[2]]);
    for (size_t v = 0; v < count; ++v) {
      float value;
      if (binary) {
        double d;
        if (in.read(&d, 8) < 8) {
          KxWarning("Truncated XPLOR map");
          return false;
        }
        value = float(d);
      } else if (!text.Next(value)) {
        return false;
      }
      fileOrder.push_back(value);
    }
    std::int32_t framing;
    // The closing word of the last section may be absent, since nothing is read after it.
    if (binary && in.read(&framing, 4) < 4 && s + 1 < n[axes[0]]) {
      KxWarning("Truncated XPLOR map");
      return false;
    }
  }

  std::vector<float> values(size);
  const size_t stride[3] = {1, size_t(n[0]), size_t(n[0]) * size_t(n[1])};
  size_t next = 0;
  // For 2 x 3 x 4 points in order "XYZ", file element 12 is s = 1, r = 0, v = 0 and lands at index
  // 1, the second point along x.
  for (int s = 0; s < n[axes[0]]; ++s)
    for (int r = 0; r < n[axes[1]]; ++r)
      for (int v = 0; v < n[axes[2]]; ++v)
        values[size_t(s) * stride[axes[0]] + size_t(r) * stride[axes[1]] + size_t(v) * stride[axes[2]]] = fileOrder[next++];
  // Released before SetFromMap allocates the grid's own storage, to lower the peak memory.
  std::vector<float>().swap(fileOrder);

  grid.Clear();
  if (!grid.SetFromMap(values, h.cell, h.extent[0], h.extent[3], h.extent[6], ends, mins, wholeCell)) return false;
  grid.SetTitle("xplor");
  return true;
}

}  // namespace KxSystem
