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
  KxIter(KxIterBase<T>* iter) : m_iter(iter) {}  // NOLINT(google-explicit-constructor)
  // A handle over const T made from an iterator over T wraps it in a KxConstIter.
  template <class U, class = std::enable_if_t<std::is_same_v<const U, T> && !std::is_same_v<U, T>>>
  KxIter(KxIterBase<U>* iter) : m_iter(iter ? new KxConstIter<U>(iter) : nullptr) {}  // NOLINT
  KxIter(KxIter&& other) noexcept : m_iter(std::exchange(other.m_iter, nullptr)) {}
  KxIter& operator=(KxIter&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.m_iter, nullptr));
    return *this;
  }
  KxIter(const KxIter&) = delete;
  KxIter& operator=(const KxIter&) = delete;
  ~KxIter() { delete m_iter; }

  KxIter& operator=(KxIterBase<T>* iter) {
    Reset(iter);
    return *this;
  }

  explicit operator bool() const { return m_iter && m_iter->IsValid(); }
  KxIter& operator++() {
    m_iter->Next();
    return *this;
  }
  void operator++(int) { m_iter->Next(); }
  // The current item's pointer, as the loops of the system use it.
  T* operator*() const { return m_iter->operator->(); }
  T* operator->() const { return m_iter->operator->(); }

  KxIterBase<T>* Get() const { return m_iter; }
  KxIterBase<T>* Release() { return std::exchange(m_iter, nullptr); }
  void Reset(KxIterBase<T>* iter = nullptr) {
    if (iter == m_iter) return;
    delete m_iter;
    m_iter = iter;
  }

 private:
  KxIterBase<T>* m_iter = nullptr;
};

}  // namespace KxSystem
