// The InChI library's nominal mass of each element by atomic number 0 to 118, the base of
// the isotope layer's shifts. Generated from the library by tools/gen_inchi_nominal_masses.py;
// elements 105 to 118, which the library does not know, from the element table.
#include "chem/notation/inchi/inchi_nominal_masses.h"

namespace KxChem {

namespace {

const unsigned short kNominalMasses[119] = {
    0, 1, 4, 7, 9, 11, 12, 14, 16, 19,
    20, 23, 24, 27, 28, 31, 32, 35, 40, 39,
    40, 45, 48, 51, 52, 55, 56, 59, 59, 64,
    65, 70, 73, 75, 79, 80, 84, 85, 88, 89,
    91, 93, 96, 98, 101, 103, 106, 108, 112, 115,
    119, 122, 128, 127, 131, 133, 137, 139, 140, 141,
    144, 145, 150, 152, 157, 159, 163, 165, 167, 169,
    173, 175, 178, 181, 184, 186, 190, 192, 195, 197,
    201, 204, 207, 209, 209, 210, 222, 223, 226, 227,
    232, 231, 238, 237, 244, 243, 247, 247, 251, 252,
    257, 258, 259, 260, 261, 268, 271, 272, 270, 276,
    281, 280, 285, 284, 289, 288, 293, 294, 294,
};

}  // namespace

unsigned KxInChINominalMass(unsigned atomicNum) {
  return atomicNum < 119 ? kNominalMasses[atomicNum] : 0;
}

}  // namespace KxChem
