/*
 * Reads and writes a cubic grid as a sequence of records, each framed by a length word before and
 * after. Two texts come first, then the values, a third text and a record of four floats: the
 * scale and the midpoint. KxReadGRASPFile sizes the grid and has KxReadGRASPGrid fill it, while
 * KxWriteGRASPGrid emits the same order through GraspWriter. Words are byte-swapped both ways.
 */
#include "grid/grasp_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/byte_swap_io.h"
#include "system/error_handler.h"

using KxPlatform::kxistream;
using KxPlatform::kxostream;

namespace KxSystem {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "GRASP words are big-endian: reversed on this host");

namespace {

constexpr std::uint32_t kGraspValueBytes = KxGRASPPoints * 4;

// The text of one record; false when the file ends inside it or its length is invalid, which
// leaves nothing to find the next record by.
bool ReadGraspText(kxistream& in, std::string& text) {
  text.clear();
  int length = 0;
  for (int b = 0; b < 4; ++b) {
    const int c = in.get();
    if (c < 0) return false;
    // The first nonzero byte is the length: 00 00 00 50 gives 80. It is taken as signed, so 0x80
    // and above turn negative and are refused below.
    if (length == 0 && c != 0) length = static_cast<signed char>(c);
  }
  if (length < 0) {
    KxWarning("Invalid line length in Grasp grid file");
    return false;
  }
  // The four extra bytes take in the closing length word, leaving the stream at the next record;
  // its value is not compared.
  std::vector<char> bytes(size_t(length) + 4);
  if (in.read(bytes.data(), bytes.size()) < bytes.size()) return false;
  const void* zero = std::memchr(bytes.data(), '\0', size_t(length));
  text.assign(bytes.data(), zero ? size_t(static_cast<const char*>(zero) - bytes.data()) : size_t(length));
  return true;
}

bool ReadGraspWords(kxistream& in, void* words, size_t bytes) { return KxPlatform::KxReadSwapped32(in, words, bytes, true); }

class GraspWriter {
 public:
  explicit GraspWriter(kxostream& out) : m_out(out) {}
  void Length(std::uint32_t n) { Words(&n, 4); }
  void Words(const void* data, size_t bytes) {
    // Swapping happens in this buffer because the source is const; 4096 is a multiple of 4, so no
    // word is split between chunks.
    unsigned char chunk[4096];
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t done = 0; done < bytes;) {
      const size_t n = std::min(sizeof chunk, bytes - done);
      std::memcpy(chunk, p + done, n);
      KxPlatform::KxSwapByteOrder(chunk, n / 4, 4);
      // The write stands before m_ok so that it still runs after an earlier failure, while m_ok
      // stays false once it is false.
      m_ok = m_out.write(chunk, n) == n && m_ok;
      done += n;
    }
  }
  void Text(const std::string& text) {
    Length(std::uint32_t(text.size()));
    m_ok = m_out.write(text) == text.size() && m_ok;
    Length(std::uint32_t(text.size()));
  }
  bool Ok() const { return m_ok; }

 private:
  kxostream& m_out;
  bool m_ok = true;
};

}  // namespace

std::string KxReadGRASPRecordText(kxistream& in) {
  std::string text;
  ReadGraspText(in, text);
  return text;
}

bool KxReadGRASPGrid(kxistream& in, float* values, float& scale, float mid[3]) {
  std::string text;
  std::uint32_t length;
  float tail[4];
  // The order of these calls is the record order, and the first failure stops the chain. scale and
  // mid are assigned only after everything has been read and the scale checked, but values may
  // already be partly filled when this returns false.
  if (!ReadGraspText(in, text) || !ReadGraspText(in, text) || !ReadGraspWords(in, &length, 4) ||
      !ReadGraspWords(in, values, kGraspValueBytes) || !ReadGraspWords(in, &length, 4) || !ReadGraspText(in, text) ||
      !ReadGraspWords(in, &length, 4) || !ReadGraspWords(in, tail, sizeof tail) || !ReadGraspWords(in, &length, 4))
    return false;
  // The spacing is 1 / scale.
  if (tail[0] == 0 || !std::isfinite(tail[0])) return false;
  scale = tail[0];
  mid[0] = tail[1];
  mid[1] = tail[2];
  mid[2] = tail[3];
  return true;
}

bool KxWriteGRASPGrid(kxostream& out, const float* values, float scale, const float mid[3]) {
  GraspWriter w(out);
  w.Text("now starting phimap ");
  // The literal has 42 characters, so 28 spaces bring the record to 70.
  w.Text(std::string("potential Phimap written from within Grasp").append(70 - 42, ' '));
  w.Length(kGraspValueBytes);
  w.Words(values, kGraspValueBytes);
  w.Length(kGraspValueBytes);
  w.Text(" end of phimap  ");
  const float tail[4] = {scale, mid[0], mid[1], mid[2]};
  w.Length(sizeof tail);
  w.Words(tail, sizeof tail);
  w.Length(sizeof tail);
  return w.Ok();
}

bool KxReadGRASPFile(kxistream& in, KxVellGrid& grid) {
  grid.Clear();
  float scale = 0, mid[3];
  // Dimensions come first because the values are read straight into the grid's own array.
  if (!grid.SetDimensions(KxGRASPEdge, KxGRASPEdge, KxGRASPEdge) ||
      !KxReadGRASPGrid(in, grid.GetFloatMultiGrid().GetValues(), scale, mid)) {
    KxWarning("Problem reading Grasp grid file");
    return false;
  }
  // A scale of 2 gives a spacing of 0.5; zero was already refused by KxReadGRASPGrid.
  grid.SetSpacing(1 / scale);
  grid.SetMid(mid[0], mid[1], mid[2]);
  return true;
}

}  // namespace KxSystem
