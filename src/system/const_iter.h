// Read-only view of an iterator: the same items as const.
#pragma once

#include "system/iter_base.h"

namespace KxSystem {

// Presents a KxIterBase<T> as a KxIterBase<const T> by forwarding each movement and read to an
// inner iterator it owns. It keeps no position of its own, so whatever moves the inner iterator
// moves this view too.
template <class T>
class KxConstIter : public KxIterBase<const T> {
 public:
  // Takes ownership: the destructor deletes inner, so the caller must not delete it as well.
  explicit KxConstIter(KxIterBase<T>* inner) : m_inner(inner) {}
  KxConstIter(const KxConstIter&) = delete;
  KxConstIter& operator=(const KxConstIter&) = delete;
  ~KxConstIter() override { delete m_inner; }

  KxIterBase<const T>* CreateCopy() const override { return new KxConstIter(m_inner->CreateCopy()); }
  KxIterBase<const T>& Next() override { return Pass(m_inner->Next()); }
  KxIterBase<const T>& Prev() override { return Pass(m_inner->Prev()); }
  KxIterBase<const T>& Advance(int n) override { return Pass(m_inner->Advance(n)); }
  KxIterBase<const T>& StepForward(unsigned n) override { return Pass(m_inner->StepForward(n)); }
  KxIterBase<const T>& Retreat(int n) override { return Pass(m_inner->Retreat(n)); }
  KxIterBase<const T>& StepBackward(unsigned n) override { return Pass(m_inner->StepBackward(n)); }
  KxIterBase<const T>& ToFirst() override { return Pass(m_inner->ToFirst()); }
  KxIterBase<const T>& ToLast() override { return Pass(m_inner->ToLast()); }
  const T& operator*() const override { return **m_inner; }
  const T* operator->() const override { return m_inner->operator->(); }
  // A null inner reads as invalid here; movement, reading and copying need a real one.
  bool IsValid() const override { return m_inner && m_inner->IsValid(); }
  const T* Target() const override { return m_inner->Target(); }

 private:
  // The argument is there only so that the movement runs first; returning *this keeps chained
  // calls on the const view.
  KxIterBase<const T>& Pass(KxIterBase<T>&) { return *this; }

  KxIterBase<T>* m_inner;
};

}  // namespace KxSystem
