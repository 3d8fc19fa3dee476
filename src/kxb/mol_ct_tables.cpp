// The element rules of the connection-table atom text as constant data: the organic form of
// the writer and the implicit-hydrogen valences of the reader.
#include "kxb/mol_ct_tables.h"

#include <array>
#include <cstddef>

namespace KxSystem {

namespace {

constexpr unsigned char A = KxCTOrganicForm::kAnyH;
constexpr unsigned char X = KxCTOrganicForm::kNever;

constexpr KxCTOrganicForm kOrganicForms[] = {
    // atomic number, always, valences, hydrogens, aromatic hydrogens, hydrogen-free from
    {0, false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0},     // *: no hydrogens
    {1, true, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, X},      // H
    {5, false, {3, 0, 0}, {A, 0, 0}, {A, 0, 0}, 4},     // B
    {6, false, {4, 0, 0}, {A, 0, 0}, {A, 0, 0}, 5},     // C
    {7, false, {3, 5, 0}, {A, 1, 0}, {0, 1, 0}, 6},     // N
    {8, false, {2, 0, 0}, {A, 0, 0}, {A, 0, 0}, 3},     // O
    {9, false, {1, 0, 0}, {A, 0, 0}, {A, 0, 0}, 2},     // F
    {15, false, {3, 5, 0}, {A, 1, 0}, {0, 1, 0}, 6},    // P
    {16, false, {2, 4, 6}, {A, 1, 1}, {A, 1, 1}, 7},    // S
    {17, false, {1, 0, 0}, {A, 0, 0}, {A, 0, 0}, 2},    // Cl
    {35, false, {1, 0, 0}, {A, 0, 0}, {A, 0, 0}, 2},    // Br
    {53, false, {1, 0, 0}, {A, 0, 0}, {A, 0, 0}, 2},    // I
};

constexpr signed char N = KxCTValenceSteps::kNoAromaticTarget;

constexpr KxCTValenceSteps kValenceSteps[] = {
    {5, N, {3, 0, 0}},    // B
    {6, N, {4, 0, 0}},    // C
    {7, 0, {3, 5, 0}},    // N
    {8, N, {2, 0, 0}},    // O
    {9, N, {1, 0, 0}},    // F
    {15, 0, {3, 5, 0}},   // P
    {16, 2, {2, 4, 6}},   // S
    {17, N, {1, 0, 0}},   // Cl
    {33, N, {3, 5, 0}},   // As
    {35, N, {1, 0, 0}},   // Br
    {53, N, {1, 0, 0}},   // I
};

// Each table's first row of an element by atomic number (the row's place plus one, 0 for none):
// every atom written or read asks, and a scan of the rows was a dozen compares each time.
constexpr unsigned kIndexedElements = 128;

template <class Row, size_t N>
constexpr std::array<unsigned char, kIndexedElements> RowIndex(const Row (&rows)[N]) {
  std::array<unsigned char, kIndexedElements> index{};
  for (size_t i = 0; i < N; ++i)
    if (rows[i].atomicNum < kIndexedElements && index[rows[i].atomicNum] == 0)
      index[rows[i].atomicNum] = static_cast<unsigned char>(i + 1);
  return index;
}

template <class Row, size_t N>
constexpr bool AllIndexed(const Row (&rows)[N]) {
  for (const Row& row : rows)
    if (row.atomicNum >= kIndexedElements) return false;
  return N < 255;
}
static_assert(AllIndexed(kOrganicForms) && AllIndexed(kValenceSteps), "a row lies beyond the index");

constexpr auto kOrganicIndex = RowIndex(kOrganicForms);
constexpr auto kValenceIndex = RowIndex(kValenceSteps);

template <class Row, size_t N>
const Row* FindRow(const Row (&rows)[N], const std::array<unsigned char, kIndexedElements>& index, unsigned atomicNum) {
  if (atomicNum >= kIndexedElements) return nullptr;
  const unsigned at = index[atomicNum];
  return at ? &rows[at - 1] : nullptr;
}

}  // namespace

const KxCTOrganicForm* KxFindCTOrganicForm(unsigned atomicNum) {
  return FindRow(kOrganicForms, kOrganicIndex, atomicNum);
}

const KxCTValenceSteps* KxFindCTValenceSteps(unsigned atomicNum) {
  return FindRow(kValenceSteps, kValenceIndex, atomicNum);
}

unsigned KxCTImplicitHydrogens(unsigned atomicNum, bool aromatic, unsigned orderSum) {
  const KxCTValenceSteps* row = KxFindCTValenceSteps(atomicNum);
  if (!row) return 0;
  unsigned target = 0;
  if (aromatic && row->aromaticTarget != KxCTValenceSteps::kNoAromaticTarget) {
    target = static_cast<unsigned>(row->aromaticTarget);
  } else {
    for (unsigned char step : row->steps) {
      if (step == 0) break;
      target = step;
      if (orderSum <= step) break;
    }
  }
  return orderSum < target ? target - orderSum : 0;
}

}  // namespace KxSystem
