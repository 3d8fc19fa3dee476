// Iterator objects: the abstract iterator, the concatenation of iterators and the index base.
#pragma once

#include <vector>

namespace KxSystem {

// Stepping past either end is allowed and leaves the iterator not valid; the current item may
// only be read while IsValid is true.
template <class T>
class KxIterBase {
 public:
  virtual ~KxIterBase() = default;
  // A new iterator of the same kind at the same position, owning copies of its parts.
  virtual KxIterBase* CreateCopy() const = 0;
  // This iterator's items from its position on, then all of other's; the result owns both.
  virtual KxIterBase* Concat(KxIterBase* other);
  virtual KxIterBase& Next() = 0;
  virtual KxIterBase& Prev() = 0;
  virtual KxIterBase& Advance(int n) { return n < 0 ? StepBackward(0u - unsigned(n)) : StepForward(unsigned(n)); }
  virtual KxIterBase& StepForward(unsigned n) {
    while (n--) Next();
    return *this;
  }
  virtual KxIterBase& Retreat(int n) { return n < 0 ? StepForward(0u - unsigned(n)) : StepBackward(unsigned(n)); }
  virtual KxIterBase& StepBackward(unsigned n) {
    while (n--) Prev();
    return *this;
  }
  virtual KxIterBase& ToFirst() = 0;
  virtual KxIterBase& ToLast() = 0;
  virtual T& operator*() const = 0;
  virtual T* operator->() const = 0;
  virtual bool IsValid() const = 0;
  virtual T* Target() const { return operator->(); }
};

// Runs its parts one after the other; a later part is always entered at its first item.
template <class T>
class KxConcatIter : public KxIterBase<T> {
 public:
  KxConcatIter() = default;
  KxConcatIter(KxIterBase<T>* first, KxIterBase<T>* second) : m_parts{first, second} {}
  KxConcatIter(const KxConcatIter& other) : m_current(other.m_current) {
    m_parts.reserve(other.m_parts.size());
    for (KxIterBase<T>* p : other.m_parts) m_parts.push_back(p ? p->CreateCopy() : nullptr);
  }
  KxConcatIter& operator=(const KxConcatIter&) = delete;
  ~KxConcatIter() override {
    for (KxIterBase<T>* p : m_parts) delete p;
  }

  KxIterBase<T>* CreateCopy() const override { return new KxConcatIter(*this); }
  // Grows this concatenation in place instead of nesting a new one.
  KxIterBase<T>* Concat(KxIterBase<T>* other) override {
    m_parts.push_back(other);
    if (!IsValid()) Next();
    return this;
  }

  KxIterBase<T>& Next() override {
    if (m_current >= m_parts.size()) return *this;
    if (m_parts[m_current] && m_parts[m_current]->Next().IsValid()) return *this;
    while (m_current + 1 < m_parts.size()) {
      ++m_current;
      if (m_parts[m_current] && m_parts[m_current]->ToFirst().IsValid()) break;
    }
    return *this;
  }
  KxIterBase<T>& Prev() override {
    if (m_current >= m_parts.size()) return *this;
    if (m_parts[m_current] && m_parts[m_current]->Prev().IsValid()) return *this;
    while (m_current > 0) {
      --m_current;
      if (m_parts[m_current] && m_parts[m_current]->ToLast().IsValid()) break;
    }
    return *this;
  }
  KxIterBase<T>& ToFirst() override {
    for (m_current = 0; m_current < m_parts.size(); ++m_current)
      if (m_parts[m_current] && m_parts[m_current]->ToFirst().IsValid()) return *this;
    m_current = 0;
    return *this;
  }
  KxIterBase<T>& ToLast() override {
    for (m_current = unsigned(m_parts.size()); m_current > 0;)
      if (m_parts[--m_current] && m_parts[m_current]->ToLast().IsValid()) return *this;
    m_current = m_parts.empty() ? 0 : unsigned(m_parts.size() - 1);
    return *this;
  }
  T& operator*() const override { return **m_parts[m_current]; }
  T* operator->() const override { return m_parts[m_current]->operator->(); }
  bool IsValid() const override {
    return m_current < m_parts.size() && m_parts[m_current] && m_parts[m_current]->IsValid();
  }

 private:
  std::vector<KxIterBase<T>*> m_parts;
  unsigned m_current = 0;
};

template <class T>
KxIterBase<T>* KxIterBase<T>::Concat(KxIterBase<T>* other) {
  auto* joined = new KxConcatIter<T>(this, other);
  if (!joined->IsValid()) joined->Next();
  return joined;
}

// Base of the index kinds: plain 32-bit index arithmetic that wraps, so one step back from
// the first item gives 4294967295, which no container reaches.
template <class T>
class KxOffsetIterBase : public KxIterBase<T> {
 public:
  KxIterBase<T>& Next() override {
    ++m_index;
    return *this;
  }
  KxIterBase<T>& Prev() override {
    --m_index;
    return *this;
  }
  KxIterBase<T>& Advance(int n) override {
    m_index += unsigned(n);
    return *this;
  }
  KxIterBase<T>& StepForward(unsigned n) override {
    m_index += n;
    return *this;
  }
  KxIterBase<T>& Retreat(int n) override {
    m_index -= unsigned(n);
    return *this;
  }
  KxIterBase<T>& StepBackward(unsigned n) override {
    m_index -= n;
    return *this;
  }
  KxIterBase<T>& ToFirst() override {
    m_index = 0;
    return *this;
  }
  unsigned GetIndex() const { return m_index; }

 protected:
  explicit KxOffsetIterBase(unsigned index = 0) : m_index(index) {}
  unsigned m_index;
};

}  // namespace KxSystem
