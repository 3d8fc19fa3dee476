// The mark tables of stereo from wedges: outcome codes of the marks of a centre's bonds in
// clockwise order (0 none, 1 hash, 2 wedge). Codes: 0 no stereo, 1 and 2 stereo, 3 and 4 stereo
// to be reported as corrected, 5 invalid.
#include "chem/formats/mdl/mdl_mark_tables.h"

namespace KxChem {

namespace {

// Indexed by m0 m1 m2 m3 read as a number in base 3.
constexpr unsigned char kDegree4[81] = {
    0,4,3,3,5,1,4,2,5,  // 0000 .. 0022
    4,2,5,5,4,5,2,2,5,  // 0100 .. 0122
    3,5,1,1,5,1,5,5,3,  // 0200 .. 0222
    3,5,1,1,3,1,5,5,5,  // 1000 .. 1022
    5,4,5,3,5,3,5,4,5,  // 1100 .. 1122
    1,5,1,1,3,1,5,5,3,  // 1200 .. 1222
    4,2,5,5,5,5,2,2,4,  // 2000 .. 2022
    2,2,5,5,4,5,2,2,4,  // 2100 .. 2122
    5,5,3,5,5,3,4,4,5,  // 2200 .. 2222
};

}  // namespace

unsigned KxMDLDegree3MarkCode(unsigned m0, unsigned m1, unsigned m2) {
  const unsigned marks[3] = {m0, m1, m2};
  bool hash = false, wedge = false;
  for (unsigned m : marks) {
    hash |= m == 1;
    wedge |= m == 2;
  }
  return hash && wedge ? 5 : hash ? 1 : wedge ? 2 : 0;
}

unsigned KxMDLDegree4MarkCode(unsigned m0, unsigned m1, unsigned m2, unsigned m3) {
  if (m0 > 2 || m1 > 2 || m2 > 2 || m3 > 2) return 5;
  return kDegree4[((m0 * 3 + m1) * 3 + m2) * 3 + m3];
}

}  // namespace KxChem
