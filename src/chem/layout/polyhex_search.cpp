/*
 * Makes starting shapes for a ring size and derives smaller ones by taking out one cell at a time,
 * which leaves the outline length unchanged. Children of different parents can be congruent, so a
 * generation has to go through the unique filter to lose its repeats.
 */
#include "chem/layout/polyhex_search.h"

namespace KxChem {

std::vector<KxPolyhex> KxPolyhexSeeds(int n) {
  std::vector<KxPolyhex> out;
  // An odd size is built one corner larger and loses that corner in the builder, so 17 uses the
  // shapes of 18.
  const int c = n % 2 == 1 ? n + 1 : n;
  const bool dropOdd = n % 2 == 1;
  auto add = [&](auto build, int w, int rows) {
    KxPolyhex shape;
    (shape.*build)(w, rows, dropOdd);
    out.insert(out.begin(), shape);
  };
  if (c % 4 == 0) {
    if (c < 12) return out;
    for (int i = 1; i < c / 8; ++i) {
      const int m = c / 4 - i;
      if (m % 2 == 0 && i > 1) add(&KxPolyhex::BuildRows, i, m);
      if (i % 2 == 0 && m > 1) add(&KxPolyhex::BuildRows, m, i);
    }
    return out;
  }
  // A parallelogram of i by m cells has 4(i + m) - 2 corners, so i + m must equal t: for 14, t = 4
  // gives 1 x 3 and 2 x 2.
  const int t = (c + 2) / 4;
  for (int i = 1; i <= (c + 2) / 8; ++i) {
    const int m = t - i;
    add(&KxPolyhex::BuildParallelogram, i, m);
    if (i <= 1 || m <= 1) continue;
    add(&KxPolyhex::BuildStrip, i, m);
    add(&KxPolyhex::BuildStrip, m, i);
    if (m % 2 == 1) add(&KxPolyhex::BuildRows, i, m);
    if (i % 2 == 1) add(&KxPolyhex::BuildRows, m, i);
    if (i > 2 && m % 2 == 1) add(&KxPolyhex::BuildNarrowRows, i, m);
    if (m > 2 && i % 2 == 1) add(&KxPolyhex::BuildNarrowRows, m, i);
  }
  return out;
}

std::vector<KxPolyhex> KxPolyhexChildren(const KxPolyhex& shape) {
  std::vector<KxPolyhex> out;
  for (const KxHexCell& cell : shape.Cells()) {
    if (!shape.IsRemovableCell(cell)) continue;
    KxPolyhex child = shape;
    child.RemoveCell(cell);
    // The old choice belonged to the parent's outline, so the same number of corners is picked
    // again on the child's.
    child.ClearDropped();
    for (size_t i = 0; i < shape.Dropped().size(); ++i) child.DropOddVertex();
    out.push_back(std::move(child));
  }
  return out;
}

std::vector<KxPolyhex> KxPolyhexNextGeneration(const std::vector<KxPolyhex>& list) {
  std::vector<KxPolyhex> out;
  for (const KxPolyhex& shape : list)
    for (KxPolyhex& child : KxPolyhexChildren(shape)) out.push_back(std::move(child));
  return out;
}

std::vector<KxPolyhex> KxPolyhexUnique(const std::vector<KxPolyhex>& list) {
  std::vector<KxPolyhex> out;
  for (const KxPolyhex& shape : list) {
    bool repeat = false;
    for (const KxPolyhex& kept : out)
      if (kept.IsCongruent(shape)) {
        repeat = true;
        break;
      }
    if (!repeat) out.push_back(shape);
  }
  return out;
}

}  // namespace KxChem
