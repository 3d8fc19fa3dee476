// KxGrid<T>: a regular grid that owns its values.
#pragma once

#include <string>

#include "grid/fixed_grid.h"

namespace KxSystem {

// Every accepted change of the point counts, and Clear, replace the array by zeros, so pointers
// from GetValues are good only until then.
template <class T>
class KxGrid : public KxFixedGrid<T> {
  KX_CLASS_IDENTITY_TEXT(KxGrid, KxFixedGrid<T>, KxGridClassTexts<T>::kGrid)

  // The default geometry with one value 0.
  KxGrid();
  // The geometry and generic data of other with its own copy of other's values (zeros where
  // other has no array).
  KxGrid(const KxGrid& other);
  explicit KxGrid(const KxFixedGrid<T>& other);
  // Geometry as given, unchecked; values copied from the pointer unless it is null.
  KxGrid(unsigned xdim, unsigned ydim, unsigned zdim, float xmid, float ymid, float zmid, float spacing,
         const std::string& title, const T* values);
  ~KxGrid() override;
  // Generic data, title, geometry and values of rhs.
  KxGrid& operator=(const KxGrid& rhs) { return Assign(rhs); }
  KxGrid& operator=(const KxFixedGrid<T>& rhs) { return Assign(rhs); }

  KxGrid* CreateCopy() const override;
  // Owning its values, the grid makes room for any count.
  bool SetDimensions(unsigned x, unsigned y, unsigned z) override { return KxGridBase::SetDimensions(x, y, z); }
  void Reallocate() override;

 private:
  KxGrid& Assign(const KxFixedGrid<T>& rhs);
  void TakeValues(const T* values);
};

extern template class KxGrid<float>;
extern template class KxGrid<int>;

}  // namespace KxSystem
