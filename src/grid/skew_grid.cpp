/*
 * Construction, assignment and clearing of the handle, which has generic data of its own while the
 * grid itself lives in the KxVellGrid it owns.
 */
#include "grid/skew_grid.h"

#include "grid/scalar_grid.h"

namespace KxSystem {

KxSkewGrid::KxSkewGrid() : m_holder(new KxVellGridHolder{std::make_unique<KxVellGrid>()}) {}

KxSkewGrid::KxSkewGrid(const KxSkewGrid& other)
    : KxGridAbstractBase(other), m_holder(new KxVellGridHolder{std::make_unique<KxVellGrid>(other.Vell())}) {}

KxSkewGrid::KxSkewGrid(const KxScalarGrid& scalar)
    : KxGridAbstractBase(scalar), m_holder(new KxVellGridHolder{std::make_unique<KxVellGrid>(scalar)}) {}

KxSkewGrid::~KxSkewGrid() = default;

KxSkewGrid& KxSkewGrid::operator=(const KxSkewGrid& rhs) {
  if (&rhs == this) return *this;
  KxBase::operator=(rhs);
  // Assigns into the existing implementation, so references to it stay valid.
  Vell() = rhs.Vell();
  return *this;
}

KxSkewGrid& KxSkewGrid::operator=(const KxScalarGrid& scalar) {
  Vell().Assign(scalar);
  SetGridType(scalar.GetGridType());
  return *this;
}

void KxSkewGrid::Clear() {
  KxBase::Clear();
  Vell().Clear();
}

bool KxSkewGrid::IsRegular() const {
  float m[9];
  if (!Vell().GetCellMatrix(m)) return true;
  // Compared exactly: a diagonal of 1, 2, 1, from unequal steps, is not regular.
  return m[0] == 1.0f && m[4] == 1.0f && m[8] == 1.0f;
}

}  // namespace KxSystem
