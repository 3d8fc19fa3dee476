/*
 * Assignment and clearing of the scalar grid: the base class assignment handles the grid contents,
 * then the grid type is settled here.
 */
#include "grid/scalar_grid.h"

namespace KxSystem {

KxScalarGrid& KxScalarGrid::operator=(const KxScalarGrid& rhs) {
  if (&rhs == this) return *this;
  KxGrid<float>::operator=(rhs);
  m_gridType = rhs.m_gridType;
  return *this;
}

KxScalarGrid& KxScalarGrid::operator=(const KxFixedGrid<float>& rhs) {
  KxGrid<float>::operator=(rhs);
  m_gridType = 0;
  return *this;
}

void KxScalarGrid::Clear() { *this = KxScalarGrid(); }

}  // namespace KxSystem
