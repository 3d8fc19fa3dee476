// Generic-data conveniences by tag name, and the shared empty vector of absent vector reads.
#pragma once

#include <vector>

namespace KxSystem {

class KxBase;

// Stores value as unsigned data under the tag of name, replacing an entry of that tag; false
// (with the type-mismatch warning) when the tag holds another type. Read back with
// GetData<int>, which shares the unsigned type id.
bool KxSetIntDataByName(KxBase& obj, const char* name, unsigned value);

// One empty vector for the whole process, made on first use; never changed.
const std::vector<double>& KxEmptyDoubleVector();

}  // namespace KxSystem
