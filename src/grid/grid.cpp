/*
 * Gives a grid a value array of its own, allocated here and freed in the destructor. The
 * constructors pass the base a null array with capacity 0, then copy the given values or, without
 * any, fill with zeros. Assignment goes through the geometry setters instead, which reallocate
 * when the counts change, and then copies the values. m_values and m_capacity have to change
 * together.
 */
#include "grid/grid.h"

#include <algorithm>
#include <memory>

#include "grid/grid_copy.h"

namespace KxSystem {

template <class T>
KxGrid<T>::KxGrid() : KxFixedGrid<T>(KxGridBase(), nullptr, 0) {
  KxGrid::Reallocate();
}

template <class T>
KxGrid<T>::KxGrid(const KxGrid& other) : KxGrid(static_cast<const KxFixedGrid<T>&>(other)) {}

template <class T>
KxGrid<T>::KxGrid(const KxFixedGrid<T>& other) : KxFixedGrid<T>(other, nullptr, 0) {
  TakeValues(other.GetValues());
}

template <class T>
KxGrid<T>::KxGrid(unsigned xdim, unsigned ydim, unsigned zdim, float xmid, float ymid, float zmid, float spacing,
                  const std::string& title, const T* values)
    : KxFixedGrid<T>(KxGridBase(xdim, ydim, zdim, xmid, ymid, zmid, spacing, title), nullptr, 0) {
  TakeValues(values);
}

template <class T>
KxGrid<T>::~KxGrid() {
  delete[] this->m_values;
}

template <class T>
KxGrid<T>* KxGrid<T>::CreateCopy() const {
  return new KxGrid(*this);
}

template <class T>
void KxGrid<T>::Reallocate() {
  // The new array first: a failed allocation leaves the grid with its old one.
  T* fresh = new T[this->GetSize()]();
  delete[] this->m_values;
  this->m_values = fresh;
  this->m_capacity = this->GetSize();
}

template <class T>
KxGrid<T>& KxGrid<T>::Assign(const KxFixedGrid<T>& rhs) {
  if (&rhs == this) return *this;
  KxBase::operator=(rhs);
  this->SetTitle(rhs.GetTitle());
  // Geometry goes first: KxCopyGridValues copies nothing between differing geometries, and a
  // change of counts has by now given this grid an array of the new size.
  KxCopyGridGeometry(*this, rhs);
  KxCopyGridValues(*this, rhs);
  return *this;
}

template <class T>
void KxGrid<T>::TakeValues(const T* values) {
  unsigned n = this->GetSize();
  if (!values) {
    KxGrid::Reallocate();
    return;
  }
  this->m_values = new T[n];
  std::copy_n(values, n, this->m_values);
  this->m_capacity = n;
}

template class KxGrid<float>;
template class KxGrid<int>;

}  // namespace KxSystem
