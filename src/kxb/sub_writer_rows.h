// The sub-writer lists of container writers as tables: each row makes one sub-writer and names
// the options it needs; the rows are applied in order, which is the order of the records in
// the container's payload.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace KxSystem {

template <class Fxn>
struct KxSubWriterRow {
  // A new sub-writer, or null when the layer that supplies it is absent.
  std::unique_ptr<Fxn> (*make)();
  // Option flags that must all be given; 0 for a row that always applies.
  unsigned needs;
};

template <class Fxn, class W>
std::unique_ptr<Fxn> KxNewSubWriter() {
  return std::make_unique<W>();
}

// Hands each row's sub-writer whose needs the options meet to add, in row order, to keep.
template <class Fxn, size_t N, class Add>
void KxAddSubWriterRows(const KxSubWriterRow<Fxn> (&rows)[N], unsigned options, Add add) {
  for (const KxSubWriterRow<Fxn>& row : rows) {
    if ((row.needs & options) != row.needs) continue;
    if (std::unique_ptr<Fxn> writer = row.make()) add(std::move(writer));
  }
}

}  // namespace KxSystem
