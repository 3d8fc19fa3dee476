// Root weights by atomic number: element frequencies among typical targets. Numbers 2 to 118
// that the table leaves out weigh 1; no element, hydrogen and numbers past 118 weigh 65536.
#include "chem/search/root_weights.h"

namespace KxChem {

namespace {

struct Weight {
  int32_t atomicNum;
  uint32_t weight;
};

constexpr Weight kWeights[] = {
    {5, 17},   {6, 47869}, {7, 5947}, {8, 8855}, {9, 427},  {11, 7},  {14, 23}, {15, 128}, {16, 952},
    {17, 906}, {22, 2},    {24, 2},   {25, 2},   {26, 10},  {27, 10}, {28, 6},  {29, 10},  {30, 4},
    {32, 4},   {33, 14},   {34, 9},   {35, 196}, {42, 2},   {44, 3},  {45, 3},  {46, 4},   {50, 17},
    {51, 3},   {53, 42},   {74, 74},  {78, 18},  {80, 9},   {82, 2},
};

constexpr uint32_t kCommonest = 65536;

}  // namespace

uint32_t KxRootWeight(int32_t atomicNum) {
  if (atomicNum <= 1 || atomicNum > 118) return kCommonest;
  for (const Weight& w : kWeights)
    if (w.atomicNum == atomicNum) return w.weight;
  return 1;
}

}  // namespace KxChem
