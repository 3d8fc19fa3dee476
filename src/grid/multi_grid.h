// KxFixedMultiGrid<T> and KxMultiGrid<T>: one geometry with several value sets in one owned
// array, and a view grid per set.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "grid/fixed_grid.h"

namespace KxSystem {

// Set s occupies elements s * GetSize() to (s + 1) * GetSize() - 1 of one array. The views
// (GetGrid) are remade, with the geometry, title and generic data the multi-grid has at that
// moment, by Reallocate (after every change of the counts, and on Clear) and by SetNumGrids;
// a view, a title given to a view, and a pointer from GetValues are good only until then. The
// setters of spacing and mid point leave the views as they were (KxMultiGrid rebuilds them).
// sets * size above 2^32 - 1 throws std::bad_alloc, as does a failed allocation.
template <class T>
class KxFixedMultiGrid : public KxGridBase {
  KX_CLASS_IDENTITY_TEXT(KxFixedMultiGrid, KxGridBase, KxGridClassTexts<T>::kFixedMultiGrid)

  // The default geometry with one set of one value 0.
  KxFixedMultiGrid();
  // Geometry, generic data and all sets of values; the views carry this grid's own title.
  KxFixedMultiGrid(const KxFixedMultiGrid& other);
  KxFixedMultiGrid& operator=(const KxFixedMultiGrid&) = delete;
  ~KxFixedMultiGrid() override;

  KxFixedMultiGrid* CreateCopy() const override;
  // Zeros for every set, and new views.
  void Reallocate() override;

  unsigned GetNumGrids() const { return m_sets; }
  // The view of set s; null for a set that does not exist.
  KxFixedRefGrid<T>* GetGrid(unsigned s) const { return s < m_views.size() ? m_views[s].get() : nullptr; }
  // Sets below min(n, old count) keep their values, new sets are zeros. False, with nothing
  // changed, for n = 0, an empty grid, or more than 2^32 - 1 values.
  bool SetNumGrids(unsigned n);

  // The start of the whole array (set 0).
  T* GetValues() { return m_values.get(); }
  const T* GetValues() const { return m_values.get(); }

  // SetDimensions for a caller about to write every value of set 0 (a reader filling the grid
  // from a file): set 0 is left as the memory comes, the other sets are zeros. Set 0, or null
  // with nothing changed for counts SetDimensions refuses; nothing may read a value of set 0
  // before the caller has written it.
  T* SetDimensionsForOverwrite(unsigned x, unsigned y, unsigned z);

 protected:
  void RebuildViews();

 private:
  // The bytes of the array, as KxAllocateZeroedBlock or KxAllocateBlock gave them.
  struct FreeValues {
    std::size_t bytes = 0;
    bool zeroed = false;
    void operator()(T* values) const;
  };
  using Values = std::unique_ptr<T[], FreeValues>;

  // sets * GetSize() values, uninitialised unless zeroed; throws std::bad_alloc when the count
  // does not fit 32 bits or the memory cannot be had. A large zeroed array is fresh pages the
  // system zeroes on first touch, so a set nobody writes costs no time; the others are blocks
  // whose memory the next grid of the size reuses, already mapped, as a read of one map after
  // another wants, since every value is written before it is read (fresh ones are made present
  // at once, KxAllocateBlockToFill).
  Values AllocateSets(unsigned sets, bool zeroed) const;

  unsigned m_sets = 1;
  // Set while SetDimensionsForOverwrite reallocates.
  bool m_forOverwrite = false;
  Values m_values;
  std::vector<std::unique_ptr<KxFixedRefGrid<T>>> m_views;
};

// The multi-grid the system works with: its setters of spacing and mid point rebuild the views,
// so the views always describe the grid.
template <class T>
class KxMultiGrid : public KxFixedMultiGrid<T> {
  KX_CLASS_IDENTITY_TEXT(KxMultiGrid, KxFixedMultiGrid<T>, KxGridClassTexts<T>::kMultiGrid)

  KxMultiGrid() = default;
  KxMultiGrid(const KxMultiGrid& other) = default;
  // Title, geometry, number of sets, then per set its view's title and values. Generic data
  // is not copied. A geometry that cannot be taken is a programming error (KxError).
  KxMultiGrid& operator=(const KxMultiGrid& rhs);

  KxMultiGrid* CreateCopy() const override;
  // One set of zeros; title and generic data removed; the geometry stays.
  void Clear() override;
  bool SetSpacing(float spacing) override;
  bool SetMid(float x, float y, float z) override;
  bool SetXMid(float x) override;
  bool SetYMid(float y) override;
  bool SetZMid(float z) override;
  // count values into set s; count must equal GetSize(), values be non-null and s exist (warned).
  virtual bool SetValues(unsigned s, const T* values, unsigned count);

 private:
  bool RebuiltAfter(bool changed) {
    if (changed) this->RebuildViews();
    return changed;
  }
};

extern template class KxFixedMultiGrid<float>;
extern template class KxFixedMultiGrid<int>;
extern template class KxMultiGrid<float>;
extern template class KxMultiGrid<int>;

}  // namespace KxSystem
