/*
 * Lets a grid change its counts and take new values within an array that stays where it is.
 * SetDimensions compares the new point count with m_capacity, which the constructor takes from
 * GetSize(), and SetValues then copies as many values as the current counts give.
 */
#include "grid/fixed_grid.h"

#include <algorithm>

#include "system/error_handler.h"

namespace KxSystem {

template <class T>
KxFixedGrid<T>::KxFixedGrid(unsigned xdim, unsigned ydim, unsigned zdim, float xmid, float ymid, float zmid,
                            float spacing, const std::string& title, T* values)
    : KxGridBase(xdim, ydim, zdim, xmid, ymid, zmid, spacing, title), m_values(values), m_capacity(GetSize()) {}

template <class T>
KxFixedGrid<T>* KxFixedGrid<T>::CreateCopy() const {
  return new KxFixedGrid(*this);
}

template <class T>
bool KxFixedGrid<T>::SetDimensions(unsigned x, unsigned y, unsigned z) {
  if (x == 0 || y == 0 || z == 0 || (x == GetXDim() && y == GetYDim() && z == GetZDim()))
    return KxGridBase::SetDimensions(x, y, z);
  unsigned points = KxCheckGridDimensions(x, y, z);
  // An array given for 4 x 4 x 4 = 64 points accepts 2 x 4 x 8 but refuses 5 x 4 x 4 = 80.
  if (points == 0 || points > m_capacity) return false;
  return KxGridBase::SetDimensions(x, y, z);
}

template <class T>
bool KxFixedGrid<T>::SetValues(const T* values, unsigned count) {
  if (count != GetSize()) {
    KxWarning("Attempting to set grid data with wrong size array");
    return false;
  }
  if (!values) {
    KxWarning("Attempting to set grid data with zero pointer");
    return false;
  }
  // Values already in place need no copy.
  if (values != m_values) std::copy_n(values, GetSize(), m_values);
  return true;
}

template class KxFixedGrid<float>;
template class KxFixedGrid<int>;

}  // namespace KxSystem
