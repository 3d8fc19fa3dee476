#include "platform/page_prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace KxPlatform {

namespace {

// Below this the call costs more than the faults it saves when the pages are already there.
constexpr size_t kPrefaultFrom = size_t(32) << 10;

uintptr_t PageSize() {
  static const uintptr_t size = uintptr_t(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

void KxPrefaultForWrite(void* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (bytes < kPrefaultFrom) return;
  const uintptr_t page = PageSize();
  // The pages at either end hold bytes of the block too: the caller writes them all the same.
  const uintptr_t begin = reinterpret_cast<uintptr_t>(data) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes + page - 1) & ~(page - 1);
  // A kernel without the call refuses it; the pages then fault in as they are written.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace KxPlatform
