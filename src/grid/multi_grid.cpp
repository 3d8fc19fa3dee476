/*
 * Keeps several value sets of one geometry in a single array, with a view grid per set pointing
 * into it. Whatever replaces the array goes through AllocateSets and must then call RebuildViews,
 * since the old views point at freed memory. The views also carry their own copy of the geometry,
 * which is why KxMultiGrid rebuilds them after a change of spacing or mid point. Pointers to views
 * therefore go stale in both cases.
 */
#include "grid/multi_grid.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>

#include "grid/grid_copy.h"
#include "system/block_memory.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

constexpr std::uint64_t kMaxMultiGridValues = 4294967295u;

}  // namespace

template <class T>
KxFixedMultiGrid<T>::KxFixedMultiGrid() {
  KxFixedMultiGrid::Reallocate();
}

// The base is copied first because AllocateSets takes the set size from this grid's own geometry.
// The block can stay unfilled as all of it is overwritten next, and the views are made anew
// because those of other point into its array.
template <class T>
KxFixedMultiGrid<T>::KxFixedMultiGrid(const KxFixedMultiGrid& other)
    : KxGridBase(other), m_sets(other.m_sets), m_values(AllocateSets(other.m_sets, false)) {
  std::copy_n(other.m_values.get(), std::size_t(m_sets) * GetSize(), m_values.get());
  RebuildViews();
}

// m_views is declared after m_values, so the views are destroyed before the array they point into.
template <class T>
KxFixedMultiGrid<T>::~KxFixedMultiGrid() = default;

template <class T>
KxFixedMultiGrid<T>* KxFixedMultiGrid<T>::CreateCopy() const {
  return new KxFixedMultiGrid(*this);
}

template <class T>
typename KxFixedMultiGrid<T>::Values KxFixedMultiGrid<T>::AllocateSets(unsigned sets, bool zeroed) const {
  static_assert(std::is_trivially_copyable<T>::value, "values live in raw blocks");
  // Multiplied in 64 bits: 3 sets of 2^31 values would wrap to 2^31 in 32 bits and pass the limit.
  std::uint64_t n = std::uint64_t(sets) * GetSize();
  if (n > kMaxMultiGridValues) throw std::bad_alloc();
  // An empty grid still owns an array, so GetValues is never null.
  const std::size_t count = std::max<std::size_t>(std::size_t(n), 1);
  const std::size_t bytes = count * sizeof(T);
  void* values = zeroed ? KxAllocateZeroedBlock(bytes) : KxAllocateBlockToFill(bytes);
  // The deleter remembers the size and the kind of block, because each allocator has its own free
  // function and that needs the byte count.
  return Values(static_cast<T*>(values), FreeValues{bytes, zeroed});
}

template <class T>
void KxFixedMultiGrid<T>::FreeValues::operator()(T* values) const {
  if (zeroed)
    KxFreeZeroedBlock(values, bytes);
  else
    KxFreeBlock(values, bytes);
}

template <class T>
void KxFixedMultiGrid<T>::Reallocate() {
  // The old array is released only once the new one exists, so a failed allocation leaves it in
  // place.
  m_values = AllocateSets(m_sets, !m_forOverwrite);
  // With 3 sets of 10 values this zeroes elements 10 to 29 and leaves 0 to 9 to the caller.
  if (m_forOverwrite && m_sets > 1) std::fill_n(m_values.get() + GetSize(), std::size_t(m_sets - 1) * GetSize(), T());
  RebuildViews();
}

template <class T>
T* KxFixedMultiGrid<T>::SetDimensionsForOverwrite(unsigned x, unsigned y, unsigned z) {
  // The flag carries the request through SetDimensions to Reallocate. It has to be cleared on a
  // throw too, or a later ordinary Reallocate would hand out set 0 without zeros.
  m_forOverwrite = true;
  bool set = false;
  try {
    set = SetDimensions(x, y, z);
  } catch (...) {
    m_forOverwrite = false;
    throw;
  }
  m_forOverwrite = false;
  return set ? m_values.get() : nullptr;
}

template <class T>
void KxFixedMultiGrid<T>::RebuildViews() {
  m_views.clear();
  // With the room reserved, emplace_back cannot fail between the new and the unique_ptr that takes
  // ownership.
  m_views.reserve(m_sets);
  const KxGridBase& geometry = *this;
  for (unsigned s = 0; s < m_sets; ++s)
    m_views.emplace_back(new KxFixedRefGrid<T>(geometry, m_values.get() + std::size_t(s) * GetSize()));
}

template <class T>
bool KxFixedMultiGrid<T>::SetNumGrids(unsigned n) {
  if (n == 0) return false;
  // Returns before any rebuild, so existing views and pointers stay good.
  if (n == m_sets) return true;
  std::uint64_t size = GetSize();
  if (size == 0 || n * size > kMaxMultiGridValues || m_sets * size > kMaxMultiGridValues) return false;
  // Zeros are needed only when sets are added. Going from 2 to 5 sets of 24 values copies 48 and
  // leaves 72 at zero; when shrinking, the copy fills the whole block.
  Values fresh = AllocateSets(n, n > m_sets);
  std::copy_n(m_values.get(), std::min(n, m_sets) * size, fresh.get());
  m_values = std::move(fresh);
  m_sets = n;
  RebuildViews();
  return true;
}

template <class T>
KxMultiGrid<T>& KxMultiGrid<T>::operator=(const KxMultiGrid& rhs) {
  if (&rhs == this) return *this;
  this->SetTitle(rhs.GetTitle());
  // Geometry comes before the set count, so that the sets are allocated at the new size. A failure
  // further down leaves the steps already taken in place.
  if (!KxCopyGridGeometry(*this, rhs)) {
    KxError("KxMultiGrid<GridType>::operator=(const KxMultiGrid<GridType> &rhs), can't copy geometry");
    return *this;
  }
  // A refused set count would leave views to copy into that do not exist.
  if (!this->SetNumGrids(rhs.GetNumGrids())) {
    KxError("KxMultiGrid<GridType>::operator=const KxMultiGrid<GridType> &rhs), can't copy contents");
    return *this;
  }
  // The views are fetched here, after SetNumGrids, which may have remade them.
  for (unsigned s = 0; s < rhs.GetNumGrids(); ++s) {
    KxFixedRefGrid<T>& view = *this->GetGrid(s);
    const KxFixedRefGrid<T>& source = *rhs.GetGrid(s);
    view.SetTitle(source.GetTitle());
    if (!KxCopyGridValues(view, source)) {
      KxError("KxMultiGrid<GridType>::operator=const KxMultiGrid<GridType> &rhs), can't copy contents");
      return *this;
    }
  }
  return *this;
}

template <class T>
KxMultiGrid<T>* KxMultiGrid<T>::CreateCopy() const {
  return new KxMultiGrid(*this);
}

template <class T>
void KxMultiGrid<T>::Clear() {
  // The extra sets go first, so that the reallocation on Clear zeroes a single set.
  this->SetNumGrids(1);
  KxGridBase::Clear();
}

template <class T>
bool KxMultiGrid<T>::SetSpacing(float spacing) {
  // The base setter is named explicitly, as an unqualified call would come back here. Values stay
  // as they are; views are remade only if the setter accepted the spacing.
  return this->RebuiltAfter(KxGridBase::SetSpacing(spacing));
}

template <class T>
bool KxMultiGrid<T>::SetMid(float x, float y, float z) {
  // The axes are set without a rebuild each; one rebuild covers what any of them changed.
  bool okX = KxGridBase::SetXMid(x);
  bool okY = KxGridBase::SetYMid(y);
  bool okZ = KxGridBase::SetZMid(z);
  // A refused axis does not undo the others, so the views need remaking even when the result is
  // false.
  if (okX || okY || okZ) this->RebuildViews();
  return okX && okY && okZ;
}

template <class T>
bool KxMultiGrid<T>::SetXMid(float x) {
  return this->RebuiltAfter(KxGridBase::SetXMid(x));
}

template <class T>
bool KxMultiGrid<T>::SetYMid(float y) {
  return this->RebuiltAfter(KxGridBase::SetYMid(y));
}

template <class T>
bool KxMultiGrid<T>::SetZMid(float z) {
  return this->RebuiltAfter(KxGridBase::SetZMid(z));
}

template <class T>
bool KxMultiGrid<T>::SetValues(unsigned s, const T* values, unsigned count) {
  if (count != this->GetSize()) {
    KxWarning("Attempting to set grid data with wrong size array");
    return false;
  }
  if (!values) {
    KxWarning("Attempting to set grid data with zero pointer");
    return false;
  }
  if (s >= this->GetNumGrids()) {
    KxWarning("Attempting to set grid data of non-existent grid");
    return false;
  }
  // The 32-bit product cannot wrap, because s is below the set count and AllocateSets bounds sets
  // * size. The views see the new values without a rebuild.
  std::copy_n(values, count, this->GetValues() + std::size_t(s * this->GetSize()));
  return true;
}

// The member definitions live in this source file, so another element type needs its own
// instantiation here.
template class KxFixedMultiGrid<float>;
template class KxFixedMultiGrid<int>;
template class KxMultiGrid<float>;
template class KxMultiGrid<int>;

}  // namespace KxSystem
