// KxThreadLocal<T>: one lazily created value per thread inside an ordinary object.
#pragma once

#include <pthread.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace KxPlatform {

// The operating system's id of the calling thread.
unsigned KxGetCurrentThreadId();

// Either side may end first: a thread may exit while the holder lives on, or the holder may be
// destroyed while threads that used it live on; neither leaves a value behind.
template <class T>
class KxThreadLocal {
 public:
  KxThreadLocal() : map_(std::make_shared<InterThreadMap>()) {}
  // Values are never shared between holders; a copy starts empty.
  KxThreadLocal(const KxThreadLocal&) = delete;
  KxThreadLocal& operator=(const KxThreadLocal&) = delete;

  // The calling thread's value, default-constructed on its first use.
  T* Get();

 private:
  // Shared by the holder's map and the thread's registry. The value is atomic because a
  // holder being destroyed on one thread empties cells that their threads may be purging.
  struct Cell {
    std::atomic<T*> value{nullptr};
    ~Cell() { delete value.load(std::memory_order_acquire); }
  };
  using CellPtr = std::shared_ptr<Cell>;

  struct InterThreadMap {
    std::mutex lock;
    std::map<unsigned, CellPtr> cells;
    ~InterThreadMap() {
      for (auto& entry : cells) delete entry.second->value.exchange(nullptr);
    }
  };
  using MapRef = std::weak_ptr<InterThreadMap>;

  // One per thread and T. Lives behind a thread-specific key rather than a C++ thread_local
  // object so that a value destroyed at thread exit may itself still use KxThreadLocal<T>
  // (the key's destructor then simply runs again).
  struct Registry {
    std::map<MapRef, CellPtr, std::owner_less<MapRef>> entries;
    ~Registry() {
      unsigned tid = KxGetCurrentThreadId();
      for (auto& entry : entries) {
        if (std::shared_ptr<InterThreadMap> map = entry.first.lock()) {
          std::lock_guard<std::mutex> guard(map->lock);
          map->cells.erase(tid);
        }
      }
    }
  };

  static Registry*& ThreadRegistryPointer() {
    thread_local Registry* registry = nullptr;
    return registry;
  }
  static void DestroyRegistry(void* p) {
    ThreadRegistryPointer() = nullptr;
    delete static_cast<Registry*>(p);
  }
  static Registry& ThreadRegistry() {
    static const pthread_key_t key = [] {
      pthread_key_t k;
      pthread_key_create(&k, &DestroyRegistry);
      return k;
    }();
    Registry*& registry = ThreadRegistryPointer();
    if (!registry) {
      registry = new Registry;
      pthread_setspecific(key, registry);
    }
    return *registry;
  }

  std::shared_ptr<InterThreadMap> map_;
};

template <class T>
T* KxThreadLocal<T>::Get() {
  Registry& registry = ThreadRegistry();
  auto it = registry.entries.find(MapRef(map_));
  if (it == registry.entries.end())
    it = registry.entries.emplace(MapRef(map_), std::make_shared<Cell>()).first;
  CellPtr cell = it->second;
  if (T* value = cell->value.load(std::memory_order_acquire)) return value;

  T* value = new T();
  cell->value.store(value, std::memory_order_release);
  for (auto e = registry.entries.begin(); e != registry.entries.end();) {
    if (!e->second->value.load(std::memory_order_acquire))
      e = registry.entries.erase(e);
    else
      ++e;
  }
  std::lock_guard<std::mutex> guard(map_->lock);
  map_->cells.emplace(KxGetCurrentThreadId(), cell);
  return value;
}

}  // namespace KxPlatform
