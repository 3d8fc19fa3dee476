// Read-only view of an iterator: the same items as const.
#pragma once

#include "system/iter_base.h"

namespace KxSystem {

template <class T>
class KxConstIter : public KxIterBase<const T> {
 public:
  explicit KxConstIter(KxIterBase<T>* inner) : inner_(inner) {}
  KxConstIter(const KxConstIter&) = delete;
  KxConstIter& operator=(const KxConstIter&) = delete;
  ~KxConstIter() override { delete inner_; }

  KxIterBase<const T>* CreateCopy() const override { return new KxConstIter(inner_->CreateCopy()); }
  KxIterBase<const T>& Next() override { return Pass(inner_->Next()); }
  KxIterBase<const T>& Prev() override { return Pass(inner_->Prev()); }
  KxIterBase<const T>& Advance(int n) override { return Pass(inner_->Advance(n)); }
  KxIterBase<const T>& StepForward(unsigned n) override { return Pass(inner_->StepForward(n)); }
  KxIterBase<const T>& Retreat(int n) override { return Pass(inner_->Retreat(n)); }
  KxIterBase<const T>& StepBackward(unsigned n) override { return Pass(inner_->StepBackward(n)); }
  KxIterBase<const T>& ToFirst() override { return Pass(inner_->ToFirst()); }
  KxIterBase<const T>& ToLast() override { return Pass(inner_->ToLast()); }
  const T& operator*() const override { return **inner_; }
  const T* operator->() const override { return inner_->operator->(); }
  bool IsValid() const override { return inner_ && inner_->IsValid(); }
  const T* Target() const override { return inner_->Target(); }

 private:
  KxIterBase<const T>& Pass(KxIterBase<T>&) { return *this; }

  KxIterBase<T>* inner_;
};

}  // namespace KxSystem
