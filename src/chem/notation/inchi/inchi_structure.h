// What the InChI library made of an InChI text: its return code and messages, and the atom and
// 0D stereo tables in the library's numbering and codes, copied out of the library's records.
// Nothing in it is trusted: the library may have been corrupted by the text it read, so a
// reader checks every index and count before use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KxChem {

struct KxInChIStructAtom {
  char elname[6];           // element symbol, NUL-terminated
  int16_t isotopicMass;     // 0 none; 9900 to 10100 a shift of (value - 10000) from the nominal mass
  int8_t charge;
  int8_t numIsoH[4];        // implicit hydrogens: [0] unlabelled, [1] to [3] of mass 1 to 3
  int16_t numBonds;         // entries of neighbor and bondType in use
  int16_t neighbor[20];
  int8_t bondType[20];
};

struct KxInChIStructStereo {
  int16_t neighbor[4];
  int16_t centralAtom;  // -1 for a double bond
  int8_t type;          // 1 double bond, 2 tetrahedral, 3 allene
  int8_t parity;        // 1 odd, 2 even, 3 unknown, 4 undefined
};

struct KxInChIStruct {
  int code = 0;  // the library's: -1 nothing read, 0 fine, 1 warnings, 2 and above failure
  std::vector<KxInChIStructAtom> atoms;
  std::vector<KxInChIStructStereo> stereo;
  std::string message;
  std::string log;
};

}  // namespace KxChem
