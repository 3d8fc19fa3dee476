#include "system/base_data.h"

#include "system/error_handler.h"
#include "system/pool_allocator.h"

namespace KxSystem {

KxBaseDataSharedText::~KxBaseDataSharedText() {
  if (m_owned)
    delete m_own;
  else
    m_shared.~KxSharedText();
}

// A size's smallest cell; entries larger than the largest go to the general heap. The sized
// delete gives the same size, so a block goes back where it came from.
void* KxNewEntryBlock(std::size_t size) {
  if (size <= 16) return KxCacheAlloc<16>();
  if (size <= 24) return KxCacheAlloc<24>();
  if (size <= 32) return KxCacheAlloc<32>();
  if (size <= 40) return KxCacheAlloc<40>();
  if (size <= 48) return KxCacheAlloc<48>();
  return ::operator new(size);
}

void KxFreeEntryBlock(void* block, std::size_t size) {
  if (!block) return;
  if (size <= 16) return KxCacheFree<16>(block);
  if (size <= 24) return KxCacheFree<24>(block);
  if (size <= 32) return KxCacheFree<32>(block);
  if (size <= 40) return KxCacheFree<40>(block);
  if (size <= 48) return KxCacheFree<48>(block);
  ::operator delete(block);
}

bool KxWarnDataTypeMismatch() {
  KxWarning("data type mismatch found when using generic data");
  return false;
}

}  // namespace KxSystem
