// The iterator over nothing, handed out for collections that are empty or absent.
#pragma once

#include <cstdlib>

#include "system/cell_alloc.h"
#include "system/error_handler.h"
#include "system/iter_base.h"

namespace KxSystem {

template <class T>
class KxEmptyIter : public KxIterBase<T> {
  KX_CELL_ALLOCATED(KxEmptyIter, 8)
 public:
  KxIterBase<T>* CreateCopy() const override { return new KxEmptyIter(); }
  KxIterBase<T>& Next() override { return *this; }
  KxIterBase<T>& Prev() override { return *this; }
  KxIterBase<T>& Advance(int) override { return *this; }
  KxIterBase<T>& StepForward(unsigned) override { return *this; }
  KxIterBase<T>& Retreat(int) override { return *this; }
  KxIterBase<T>& StepBackward(unsigned) override { return *this; }
  KxIterBase<T>& ToFirst() override { return *this; }
  KxIterBase<T>& ToLast() override { return *this; }
  // Reading an item here is a programming error, reported as such (fatal).
  T& operator*() const override {
    KxError("Dereferencing empty iterator");
    // Only reached with the fatal flag cleared; there is no item a reference could name.
    std::abort();
  }
  T* operator->() const override {
    KxError("Dereferencing empty iterator");
    return nullptr;
  }
  bool IsValid() const override { return false; }
};

}  // namespace KxSystem
