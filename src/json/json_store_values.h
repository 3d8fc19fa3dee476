// How the JSON readers store the values of one array member: as several entries under the tag
// (the first replacing an entry there, the others added) or as one vector entry.
#pragma once

#include <vector>

#include "system/base.h"

namespace KxSystem {

// The results of the stores are not reported: a refused first store (another type under the
// tag) has warned, and the values are then dropped.
template <class T>
void KxStoreJSONValues(KxBase& target, unsigned tag, const std::vector<T>& values, bool several) {
  if (!several) {
    target.SetData<std::vector<T>>(tag, values);
    return;
  }
  // Adding the others after a refused first store would put two types under one tag, which
  // is written back as an array no reader takes.
  if (values.empty() || !target.SetData<T>(tag, values[0])) return;
  for (std::size_t i = 1; i < values.size(); ++i) target.AddData<T>(tag, values[i]);
}

}  // namespace KxSystem
