// Per-index tests of a column of dictionary ids against the ids a text test held for, in the
// form that runs fastest over a whole column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "chem/model/compact_columns.h"

namespace KxSel {

// Calls `use` with a test of an index, 1 when the column's id there is one for which `decided`
// (one entry per dictionary id, each 0 or 1) holds and 0 otherwise, as a byte: a vectoriser
// takes bytes where it refuses booleans, also when the test is combined with others. When the
// test held for a handful of ids, or for all but a handful (a name, a keyword's names, or all
// names but those), the id is compared with them, which runs as vector code; otherwise it is
// looked up in `decided`, one load per index. `decided` must outlive the test.
template <class Use>
void WithIdTest(const KxChem::KxNarrowColumn<uint32_t>& ids, const std::vector<uint8_t>& decided, Use use) {
  constexpr size_t kCompared = 4;
  // The ids that differ from the majority answer, as far as a handful goes.
  size_t held = 0;
  for (const uint8_t d : decided) held += d;
  const uint8_t odd = held * 2 <= decided.size() ? 1 : 0;
  uint32_t odds[kCompared];
  size_t count = 0;
  for (size_t id = 0; id < decided.size() && count <= kCompared; ++id)
    if (decided[id] == odd) {
      if (count < kCompared) odds[count] = static_cast<uint32_t>(id);
      ++count;
    }
  ids.With([&](const auto* column) {
    using Id = std::remove_cv_t<std::remove_pointer_t<decltype(column)>>;
    if (count > kCompared) {
      const uint8_t* holds = decided.data();
      return use([=](size_t i) { return holds[column[i]]; });
    }
    // Unused places repeat an id; an id too large for the column's width is on no atom.
    Id key[kCompared] = {};
    size_t keys = 0;
    for (size_t k = 0; k < count; ++k)
      if (odds[k] <= std::numeric_limits<Id>::max()) key[keys++] = static_cast<Id>(odds[k]);
    const uint8_t other = static_cast<uint8_t>(1 - odd);
    if (keys == 0) return use([=](size_t) { return other; });
    for (size_t k = keys; k < kCompared; ++k) key[k] = key[0];
    return use([=](size_t i) {
      const Id v = column[i];
      const uint8_t among = static_cast<uint8_t>((v == key[0]) | (v == key[1]) | (v == key[2]) | (v == key[3]));
      return static_cast<uint8_t>(among ^ other);
    });
  });
}

}  // namespace KxSel
