/*
 * Moves a centre between three floats and the members; GetCenter needs room for three.
 */
#include "grid/gaussian.h"

namespace KxSystem {

void KxGaussian::SetCenter(const float* xyz) {
  if (!xyz) return;
  m_x = xyz[0];
  m_y = xyz[1];
  m_z = xyz[2];
}

void KxGaussian::GetCenter(float* xyz) const {
  xyz[0] = m_x;
  xyz[1] = m_y;
  xyz[2] = m_z;
}

}  // namespace KxSystem
