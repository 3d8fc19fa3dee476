/*
 * Turns a tag name into its tag for an unsigned write, and lends out one static empty vector.
 */
#include "system/named_data.h"

#include "system/base.h"

namespace KxSystem {

bool KxSetIntDataByName(KxBase& obj, const char* name, unsigned value) {
  return obj.SetData<unsigned>(KxGetTag(name), value);
}

const std::vector<double>& KxEmptyDoubleVector() {
  static const std::vector<double> empty;
  return empty;
}

}  // namespace KxSystem
