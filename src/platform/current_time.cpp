/*
 * Fills the caller's struct with the local time through localtime_r, which needs no shared static
 * buffer, and reports failures as false.
 */
#include "platform/current_time.h"

#include <cstdio>

namespace KxPlatform {

bool KxCurrentTime(struct tm* out) {
  if (out == nullptr) return false;
  time_t now = time(nullptr);
  if (now == time_t(-1)) return false;
  if (localtime_r(&now, out) == nullptr) {
    perror("KxCurrentTime received error from localtime_s");
    return false;
  }
  return true;
}

}  // namespace KxPlatform
