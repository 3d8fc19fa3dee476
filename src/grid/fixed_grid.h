// KxFixedGrid<T>: a regular grid over a value array that it does not own; KxFixedRefGrid<T>, the
// view of one value set of a multi-grid.
#pragma once

#include <string>

#include "grid/grid_base.h"
#include "grid/grid_class_texts.h"

namespace KxSystem {

template <class T>
class KxFixedMultiGrid;

// Reads and writes through the array it was given; neither its destructor nor its copies free
// or duplicate it, so whoever made the grid keeps the array alive. The grid remembers how
// many points the array holds and refuses any change of the counts that needs more, so no
// SetValues can write past the array; fewer points are allowed.
template <class T>
class KxFixedGrid : public KxGridBase {
  KX_CLASS_IDENTITY_TEXT(KxFixedGrid, KxGridBase, KxGridClassTexts<T>::kFixedGrid)

  // values holds xdim * ydim * zdim elements (or is null for a grid whose values are never
  // read or set).
  KxFixedGrid(unsigned xdim, unsigned ydim, unsigned zdim, float xmid, float ymid, float zmid, float spacing,
              const std::string& title, T* values);
  // Shares the source's array.
  KxFixedGrid(const KxFixedGrid& other) = default;
  KxFixedGrid& operator=(const KxFixedGrid&) = delete;

  KxFixedGrid* CreateCopy() const override;
  bool SetDimensions(unsigned x, unsigned y, unsigned z) override;
  // Copies GetSize() values in; count must equal GetSize() and values be non-null (warned).
  virtual bool SetValues(const T* values, unsigned count);

  T* GetValues() { return m_values; }
  const T* GetValues() const { return m_values; }
  // Points the array was given for.
  unsigned GetCapacity() const { return m_capacity; }

 protected:
  KxFixedGrid(const KxGridBase& geometry, T* values, unsigned capacity)
      : KxGridBase(geometry), m_values(values), m_capacity(capacity) {}

  T* m_values;
  unsigned m_capacity;
};

// Points into the block of one value set of its multi-grid, with the geometry the multi-grid
// had when the views were last rebuilt; it lives until the next rebuild. It answers as a
// KxFixedGrid<T> in every respect, its class id and its copies included (a copy still points
// into the multi-grid and must not outlive the block).
template <class T>
class KxFixedRefGrid : public KxFixedGrid<T> {
 public:
  KxFixedRefGrid(const KxFixedRefGrid&) = delete;
  KxFixedRefGrid& operator=(const KxFixedRefGrid&) = delete;

 private:
  friend class KxFixedMultiGrid<T>;
  KxFixedRefGrid(const KxGridBase& geometry, T* block) : KxFixedGrid<T>(geometry, block, geometry.GetSize()) {}
};

extern template class KxFixedGrid<float>;
extern template class KxFixedGrid<int>;

}  // namespace KxSystem
