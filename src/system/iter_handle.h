// KxIter<T>: the value-like handle that owns one iterator object.
#pragma once

#include <type_traits>
#include <utility>

#include "system/const_iter.h"
#include "system/iter_base.h"

namespace KxSystem {

// Move-only: a second, independent iterator is made with CreateCopy.
template <class T>
class KxIter {
 public:
  KxIter() = default;
  // Takes ownership; the usual way to hold what a factory returns.
  KxIter(KxIterBase<T>* iter) : iter_(iter) {}  // NOLINT(google-explicit-constructor)
  // A handle over const T made from an iterator over T wraps it in a KxConstIter.
  template <class U, class = std::enable_if_t<std::is_same_v<const U, T> && !std::is_same_v<U, T>>>
  KxIter(KxIterBase<U>* iter) : iter_(iter ? new KxConstIter<U>(iter) : nullptr) {}  // NOLINT
  KxIter(KxIter&& other) noexcept : iter_(std::exchange(other.iter_, nullptr)) {}
  KxIter& operator=(KxIter&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.iter_, nullptr));
    return *this;
  }
  KxIter(const KxIter&) = delete;
  KxIter& operator=(const KxIter&) = delete;
  ~KxIter() { delete iter_; }

  KxIter& operator=(KxIterBase<T>* iter) {
    Reset(iter);
    return *this;
  }

  explicit operator bool() const { return iter_ && iter_->IsValid(); }
  KxIter& operator++() {
    iter_->Next();
    return *this;
  }
  void operator++(int) { iter_->Next(); }
  // The current item's pointer, as the loops of the system use it.
  T* operator*() const { return iter_->operator->(); }
  T* operator->() const { return iter_->operator->(); }

  KxIterBase<T>* Get() const { return iter_; }
  KxIterBase<T>* Release() { return std::exchange(iter_, nullptr); }
  void Reset(KxIterBase<T>* iter = nullptr) {
    if (iter == iter_) return;
    delete iter_;
    iter_ = iter;
  }

 private:
  KxIterBase<T>* iter_ = nullptr;
};

}  // namespace KxSystem
