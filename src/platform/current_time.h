// The current local time.
#pragma once

#include <ctime>

namespace KxPlatform {

// True when out holds the current local time.
bool KxCurrentTime(struct tm* out);

}  // namespace KxPlatform
