// The MDL default-valence table: for each element row the allowed valences at formal charges
// -3 to +5, as bit sets (bit v allows valence v; 0 leaves the explicit valence).
#include "chem/formats/mdl/mdl_valence_table.h"

#include <array>

namespace KxChem {

namespace {

constexpr unsigned char V(int a, int b = 0, int c = 0, int d = 0) {
  return static_cast<unsigned char>((1u << a) | (b ? 1u << b : 0u) | (c ? 1u << c : 0u) | (d ? 1u << d : 0u));
}
constexpr unsigned char e = 0;
constexpr unsigned char v1 = V(1), v2 = V(2), v3 = V(3), v4 = V(4);
constexpr unsigned char v13 = V(1, 3), v24 = V(2, 4), v35 = V(3, 5), v246 = V(2, 4, 6), v1357 = V(1, 3, 5, 7);

struct Row {
  unsigned char elements[8];  // atomic numbers, 0-terminated
  unsigned char byCharge[9];  // charges -3 .. +5
};

constexpr Row kRows[] = {
    // elements                 -3     -2     -1     0      +1     +2     +3     +4     +5
    {{1, 3, 11, 19, 37, 55, 87}, {e, e, e, v1, e, e, e, e, e}},           // H Li Na K Rb Cs Fr
    {{4, 12, 20, 38, 56, 88}, {e, e, e, v2, v1, e, e, e, e}},             // Be Mg Ca Sr Ba Ra
    {{5}, {v2, v35, v4, v3, v2, v1, e, e, e}},                            // B
    {{6}, {v1, v2, v35, v4, v3, v2, v1, e, e}},                           // C
    {{7}, {e, v1, v2, v35, v4, v3, v2, v1, e}},                           // N
    {{8}, {e, e, v1, v2, v35, v4, v3, v2, v1}},                           // O
    {{9}, {e, e, e, v1, v2, v35, v4, v3, v2}},                            // F
    {{13}, {v246, v35, v4, v3, v2, v1, e, e, e}},                         // Al
    {{14}, {v1357, v246, v35, v4, v3, v2, v1, e, e}},                     // Si
    {{15}, {e, v1357, v246, v35, v4, v3, v2, v1, e}},                     // P
    {{16}, {e, e, v1357, v246, v35, v4, v3, v2, v1}},                     // S
    {{17}, {e, e, e, v1357, v246, v35, v4, v3, v2}},                      // Cl
    {{31}, {v246, v35, v4, v3, e, v1, e, e, e}},                          // Ga
    {{32}, {v1357, v246, v35, v4, v3, e, v1, e, e}},                      // Ge
    {{33}, {e, v1357, v246, v35, v4, v3, e, v1, e}},                      // As
    {{34}, {e, e, v1357, v246, v35, v4, v3, e, v1}},                      // Se
    {{35}, {e, e, e, v1357, v246, v35, v4, v3, e}},                       // Br
    {{49}, {v246, v35, v24, v3, e, v1, e, e, e}},                         // In
    {{50, 82}, {v1357, v246, v35, v24, v3, e, v1, e, e}},                 // Sn Pb
    {{51, 83}, {e, v1357, v246, v35, v24, v3, e, v1, e}},                 // Sb Bi
    {{52, 84}, {e, e, v1357, v246, v35, v24, v3, e, v1}},                 // Te Po
    {{53, 85}, {e, e, e, v1357, v246, v35, v24, v3, e}},                  // I At
    {{81}, {v246, v35, v24, v13, e, e, e, e, e}},                         // Tl
};

constexpr unsigned kNoRow = 0xFF;
constexpr unsigned kMaxElement = 118;

constexpr std::array<unsigned char, kMaxElement + 1> RowIndex() {
  std::array<unsigned char, kMaxElement + 1> index{};
  for (auto& i : index) i = kNoRow;
  for (unsigned r = 0; r < sizeof kRows / sizeof kRows[0]; ++r)
    for (unsigned char z : kRows[r].elements)
      if (z) index[z] = static_cast<unsigned char>(r);
  return index;
}

constexpr std::array<unsigned char, kMaxElement + 1> kRowOf = RowIndex();

}  // namespace

unsigned char KxMDLAllowedValences(unsigned atomicNum, int formalCharge) {
  if (atomicNum > kMaxElement || formalCharge < -3 || formalCharge > 5) return e;
  const unsigned row = kRowOf[atomicNum];
  return row == kNoRow ? e : kRows[row].byCharge[formalCharge + 3];
}

}  // namespace KxChem
