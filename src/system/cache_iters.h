// Index iterators over a snapshot of their own, unaffected by later changes of its source.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "system/cell_alloc.h"
#include "system/iter_base.h"

namespace KxSystem {

// The deque lives on the heap; a copy always owns a deque of its own.
template <class T>
class KxDequePtrCacheIter : public KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxDequePtrCacheIter, 32)
 public:
  explicit KxDequePtrCacheIter(std::deque<T*> items) : m_deque(new std::deque<T*>(std::move(items))), m_owns(true) {}
  KxDequePtrCacheIter(std::deque<T*>* deque, bool owns) : m_deque(deque), m_owns(owns) {}
  KxDequePtrCacheIter(const KxDequePtrCacheIter&) = delete;
  KxDequePtrCacheIter& operator=(const KxDequePtrCacheIter&) = delete;
  ~KxDequePtrCacheIter() override {
    if (m_owns) delete m_deque;
  }

  KxIterBase<T>* CreateCopy() const override {
    auto* copy = new KxDequePtrCacheIter(m_deque ? new std::deque<T*>(*m_deque) : nullptr, true);
    copy->m_index = this->m_index;
    return copy;
  }
  KxIterBase<T>& ToLast() override {
    this->m_index = m_deque ? unsigned(m_deque->size()) - 1u : ~0u;
    return *this;
  }
  T& operator*() const override { return *(*m_deque)[this->m_index]; }
  T* operator->() const override { return (*m_deque)[this->m_index]; }
  bool IsValid() const override { return m_deque && this->m_index < m_deque->size(); }

 private:
  std::deque<T*>* m_deque;
  bool m_owns;
};

// A snapshot of pointers; the pointed-to objects are not owned.
template <class T>
class KxVectorPtrCacheIter : public KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxVectorPtrCacheIter, 40)
 public:
  explicit KxVectorPtrCacheIter(std::vector<T*> items, unsigned index = 0)
      : KxOffsetIterBase<T>(index), m_items(std::move(items)) {}

  KxIterBase<T>* CreateCopy() const override { return new KxVectorPtrCacheIter(m_items, this->m_index); }
  KxIterBase<T>& ToLast() override {
    this->m_index = unsigned(m_items.size()) - 1u;
    return *this;
  }
  T& operator*() const override { return *m_items[this->m_index]; }
  T* operator->() const override { return m_items[this->m_index]; }
  bool IsValid() const override { return this->m_index < m_items.size(); }

 private:
  std::vector<T*> m_items;
};

// Owns its items (e.g. substructure matches). A copy copies every item through the item's own
// CreateCopy and starts at the first item, not at the position of the iterator it copies.
template <class T>
class KxVectorOwnedPtrIter : public KxOffsetIterBase<T> {
 public:
  explicit KxVectorOwnedPtrIter(std::vector<T*> items) : m_items(std::move(items)) {}
  KxVectorOwnedPtrIter(const KxVectorOwnedPtrIter&) = delete;
  KxVectorOwnedPtrIter& operator=(const KxVectorOwnedPtrIter&) = delete;
  ~KxVectorOwnedPtrIter() override {
    for (T* item : m_items) delete item;
  }

  KxIterBase<T>* CreateCopy() const override {
    std::vector<T*> copies;
    copies.reserve(m_items.size());
    for (T* item : m_items) copies.push_back(item ? static_cast<T*>(item->CreateCopy()) : nullptr);
    return new KxVectorOwnedPtrIter(std::move(copies));
  }
  KxIterBase<T>& ToLast() override {
    this->m_index = unsigned(m_items.size()) - 1u;
    return *this;
  }
  T& operator*() const override { return *m_items[this->m_index]; }
  T* operator->() const override { return m_items[this->m_index]; }
  bool IsValid() const override { return this->m_index < m_items.size(); }

 private:
  std::vector<T*> m_items;
};

// Values on the heap; the items are the addresses of the values. A copy owns its own values.
template <class T>
class KxVectorCacheIter : public KxOffsetIterBase<T> {
 public:
  explicit KxVectorCacheIter(std::vector<T> items) : m_items(new std::vector<T>(std::move(items))), m_owns(true) {}
  KxVectorCacheIter(std::vector<T>* items, bool owns) : m_items(items), m_owns(owns) {}
  KxVectorCacheIter(const KxVectorCacheIter&) = delete;
  KxVectorCacheIter& operator=(const KxVectorCacheIter&) = delete;
  ~KxVectorCacheIter() override {
    if (m_owns) delete m_items;
  }

  KxIterBase<T>* CreateCopy() const override {
    auto* copy = new KxVectorCacheIter(m_items ? new std::vector<T>(*m_items) : nullptr, true);
    copy->m_index = this->m_index;
    return copy;
  }
  KxIterBase<T>& ToLast() override {
    this->m_index = m_items ? unsigned(m_items->size()) - 1u : ~0u;
    return *this;
  }
  T& operator*() const override { return (*m_items)[this->m_index]; }
  T* operator->() const override { return &(*m_items)[this->m_index]; }
  bool IsValid() const override { return m_items && this->m_index < m_items->size(); }

 private:
  std::vector<T>* m_items;
  bool m_owns;
};

}  // namespace KxSystem
