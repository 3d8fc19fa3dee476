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
  explicit KxDequePtrCacheIter(std::deque<T*> items) : deque_(new std::deque<T*>(std::move(items))), owns_(true) {}
  KxDequePtrCacheIter(std::deque<T*>* deque, bool owns) : deque_(deque), owns_(owns) {}
  KxDequePtrCacheIter(const KxDequePtrCacheIter&) = delete;
  KxDequePtrCacheIter& operator=(const KxDequePtrCacheIter&) = delete;
  ~KxDequePtrCacheIter() override {
    if (owns_) delete deque_;
  }

  KxIterBase<T>* CreateCopy() const override {
    auto* copy = new KxDequePtrCacheIter(deque_ ? new std::deque<T*>(*deque_) : nullptr, true);
    copy->index_ = this->index_;
    return copy;
  }
  KxIterBase<T>& ToLast() override {
    this->index_ = deque_ ? unsigned(deque_->size()) - 1u : ~0u;
    return *this;
  }
  T& operator*() const override { return *(*deque_)[this->index_]; }
  T* operator->() const override { return (*deque_)[this->index_]; }
  bool IsValid() const override { return deque_ && this->index_ < deque_->size(); }

 private:
  std::deque<T*>* deque_;
  bool owns_;
};

// A snapshot of pointers; the pointed-to objects are not owned.
template <class T>
class KxVectorPtrCacheIter : public KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxVectorPtrCacheIter, 40)
 public:
  explicit KxVectorPtrCacheIter(std::vector<T*> items, unsigned index = 0)
      : KxOffsetIterBase<T>(index), items_(std::move(items)) {}

  KxIterBase<T>* CreateCopy() const override { return new KxVectorPtrCacheIter(items_, this->index_); }
  KxIterBase<T>& ToLast() override {
    this->index_ = unsigned(items_.size()) - 1u;
    return *this;
  }
  T& operator*() const override { return *items_[this->index_]; }
  T* operator->() const override { return items_[this->index_]; }
  bool IsValid() const override { return this->index_ < items_.size(); }

 private:
  std::vector<T*> items_;
};

// Owns its items (e.g. substructure matches). A copy copies every item through the item's own
// CreateCopy and starts at the first item, not at the position of the iterator it copies.
template <class T>
class KxVectorOwnedPtrIter : public KxOffsetIterBase<T> {
 public:
  explicit KxVectorOwnedPtrIter(std::vector<T*> items) : items_(std::move(items)) {}
  KxVectorOwnedPtrIter(const KxVectorOwnedPtrIter&) = delete;
  KxVectorOwnedPtrIter& operator=(const KxVectorOwnedPtrIter&) = delete;
  ~KxVectorOwnedPtrIter() override {
    for (T* item : items_) delete item;
  }

  KxIterBase<T>* CreateCopy() const override {
    std::vector<T*> copies;
    copies.reserve(items_.size());
    for (T* item : items_) copies.push_back(item ? static_cast<T*>(item->CreateCopy()) : nullptr);
    return new KxVectorOwnedPtrIter(std::move(copies));
  }
  KxIterBase<T>& ToLast() override {
    this->index_ = unsigned(items_.size()) - 1u;
    return *this;
  }
  T& operator*() const override { return *items_[this->index_]; }
  T* operator->() const override { return items_[this->index_]; }
  bool IsValid() const override { return this->index_ < items_.size(); }

 private:
  std::vector<T*> items_;
};

// Values on the heap; the items are the addresses of the values. A copy owns its own values.
template <class T>
class KxVectorCacheIter : public KxOffsetIterBase<T> {
 public:
  explicit KxVectorCacheIter(std::vector<T> items) : items_(new std::vector<T>(std::move(items))), owns_(true) {}
  KxVectorCacheIter(std::vector<T>* items, bool owns) : items_(items), owns_(owns) {}
  KxVectorCacheIter(const KxVectorCacheIter&) = delete;
  KxVectorCacheIter& operator=(const KxVectorCacheIter&) = delete;
  ~KxVectorCacheIter() override {
    if (owns_) delete items_;
  }

  KxIterBase<T>* CreateCopy() const override {
    auto* copy = new KxVectorCacheIter(items_ ? new std::vector<T>(*items_) : nullptr, true);
    copy->index_ = this->index_;
    return copy;
  }
  KxIterBase<T>& ToLast() override {
    this->index_ = items_ ? unsigned(items_->size()) - 1u : ~0u;
    return *this;
  }
  T& operator*() const override { return (*items_)[this->index_]; }
  T* operator->() const override { return &(*items_)[this->index_]; }
  bool IsValid() const override { return items_ && this->index_ < items_->size(); }

 private:
  std::vector<T>* items_;
  bool owns_;
};

}  // namespace KxSystem
