// A walk over many objects that reads their generic data, with the entries fetched ahead.
#pragma once

#include <cstddef>
#include <vector>

#include "system/base.h"

namespace KxSystem {

// An object's entry list is a heap block apart from the object, holding its first entries (a
// later one is a block of its own), so a lookup on an object not in cache waits for two or
// three loads in a row. Walking many objects, those loads are issued
// for the objects a few steps ahead, one link further the nearer they are, so that the walk
// waits on about one load per object instead. Only addresses are touched ahead: `visit` may
// change any object it is given, and the entry lists of the objects ahead are re-read when
// their turn comes.
template <class Object, class Visit>
void KxForEachPrefetched(const std::vector<Object*>& objects, Visit visit) {
  const size_t n = objects.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 12 < n) __builtin_prefetch(static_cast<const KxBase*>(objects[i + 12]));
    if (i + 8 < n)
      if (const void* data = static_cast<const KxBase*>(objects[i + 8])->DataAddress()) __builtin_prefetch(data);
    if (i + 4 < n)
      if (const KxBaseImpl* impl = static_cast<const KxBase*>(objects[i + 4])->HeldList())
        __builtin_prefetch(impl->GetEntries().data());
    if (i + 2 < n)
      for (const KxBaseData* entry : static_cast<const KxBase*>(objects[i + 2])->Entries()) {
        __builtin_prefetch(entry);
        __builtin_prefetch(reinterpret_cast<const char*>(entry) + 64);
      }
    visit(objects[i]);
  }
}

}  // namespace KxSystem
