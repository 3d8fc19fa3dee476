// The constant tables of the MDL (type 2) screen creator: its bit order, the names of its group
// features and the texts of its pattern lists. Together with the creator's construction order
// they fix the layout of stored type-2 screens, so none of them may change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KxChem {

constexpr size_t kMDLScreenBitCount = 896;
constexpr size_t kMDLScreenGroupFeatureCount = 413;

// Entry n is the bit of the n-th distinct name registered; a permutation of 0 to 895.
extern const int32_t kMDLScreenBitOrder[kMDLScreenBitCount];
// Entry f is the name of group feature f.
extern const char* const kMDLScreenGroupFeatureNames[kMDLScreenGroupFeatureCount];

// The pattern lists in build order. A template holds one "[?]", or one "[?1]" and one "[?2]".
struct KxMDLScreenPatternTexts {
  std::vector<std::string> fusedRing;       // with bit
  std::vector<std::string> fusedRingMulti;  // thresholds 1 and 2
  std::vector<std::string> ringFramework;   // with bit
  std::vector<std::string> threeRing;       // without bit, as are the next three
  std::vector<std::string> fourRing;
  std::vector<std::string> fiveRing;
  std::vector<std::string> sixRing;
  std::vector<std::string> ringSubstituentTemplates;   // "[?]": N, O, S
  std::vector<std::string> ringSubstituentTemplates2;  // "[?]": N
  std::vector<std::string> carbon;                     // with bit, as are the lists up to halide
  std::vector<std::string> nitrogen;
  std::vector<std::string> oxygen;
  std::vector<std::string> sulphur;
  std::vector<std::string> nitrogenOxygen;
  std::vector<std::string> nitrogenSulphur;
  std::vector<std::string> oxygenSulphur;
  std::vector<std::string> phosphorusOxygen;
  std::vector<std::string> nitrogenOxygenSulphur;
  std::vector<std::string> halide;
  std::vector<std::string> threeBranchTemplates;  // "[?1]": C, N; "[?2]": N, O
  std::vector<std::string> threeBranchCommon;     // without bit, as are the uncommon and path lists
  std::vector<std::string> threeBranchUncommon;
  std::vector<std::string> fourBranchTemplates;  // "[?]": N, O
  std::vector<std::string> fourBranchCommon;
  std::vector<std::string> fourBranchUncommon;
  std::vector<std::string> pathCommon;
  std::vector<std::string> pathUncommon;
};

const KxMDLScreenPatternTexts& KxGetMDLScreenPatternTexts();

}  // namespace KxChem
