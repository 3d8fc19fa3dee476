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
  KxConcatIter(KxIterBase<T>* first, KxIterBase<T>* second) : parts_{first, second} {}
  KxConcatIter(const KxConcatIter& other) : current_(other.current_) {
    parts_.reserve(other.parts_.size());
    for (KxIterBase<T>* p : other.parts_) parts_.push_back(p ? p->CreateCopy() : nullptr);
  }
  KxConcatIter& operator=(const KxConcatIter&) = delete;
  ~KxConcatIter() override {
    for (KxIterBase<T>* p : parts_) delete p;
  }

  KxIterBase<T>* CreateCopy() const override { return new KxConcatIter(*this); }
  // Grows this concatenation in place instead of nesting a new one.
  KxIterBase<T>* Concat(KxIterBase<T>* other) override {
    parts_.push_back(other);
    if (!IsValid()) Next();
    return this;
  }

  KxIterBase<T>& Next() override {
    if (current_ >= parts_.size()) return *this;
    if (parts_[current_] && parts_[current_]->Next().IsValid()) return *this;
    while (current_ + 1 < parts_.size()) {
      ++current_;
      if (parts_[current_] && parts_[current_]->ToFirst().IsValid()) break;
    }
    return *this;
  }
  KxIterBase<T>& Prev() override {
    if (current_ >= parts_.size()) return *this;
    if (parts_[current_] && parts_[current_]->Prev().IsValid()) return *this;
    while (current_ > 0) {
      --current_;
      if (parts_[current_] && parts_[current_]->ToLast().IsValid()) break;
    }
    return *this;
  }
  KxIterBase<T>& ToFirst() override {
    for (current_ = 0; current_ < parts_.size(); ++current_)
      if (parts_[current_] && parts_[current_]->ToFirst().IsValid()) return *this;
    current_ = 0;
    return *this;
  }
  KxIterBase<T>& ToLast() override {
    for (current_ = unsigned(parts_.size()); current_ > 0;)
      if (parts_[--current_] && parts_[current_]->ToLast().IsValid()) return *this;
    current_ = parts_.empty() ? 0 : unsigned(parts_.size() - 1);
    return *this;
  }
  T& operator*() const override { return **parts_[current_]; }
  T* operator->() const override { return parts_[current_]->operator->(); }
  bool IsValid() const override {
    return current_ < parts_.size() && parts_[current_] && parts_[current_]->IsValid();
  }

 private:
  std::vector<KxIterBase<T>*> parts_;
  unsigned current_ = 0;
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
    ++index_;
    return *this;
  }
  KxIterBase<T>& Prev() override {
    --index_;
    return *this;
  }
  KxIterBase<T>& Advance(int n) override {
    index_ += unsigned(n);
    return *this;
  }
  KxIterBase<T>& StepForward(unsigned n) override {
    index_ += n;
    return *this;
  }
  KxIterBase<T>& Retreat(int n) override {
    index_ -= unsigned(n);
    return *this;
  }
  KxIterBase<T>& StepBackward(unsigned n) override {
    index_ -= n;
    return *this;
  }
  KxIterBase<T>& ToFirst() override {
    index_ = 0;
    return *this;
  }
  unsigned GetIndex() const { return index_; }

 protected:
  explicit KxOffsetIterBase(unsigned index = 0) : index_(index) {}
  unsigned index_;
};

}  // namespace KxSystem
