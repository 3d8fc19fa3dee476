/*
 * Turns a run of positions into internal coordinates, keeping the last three in a ring of slots.
 * The first three calls fill the slots and yield as many values as there are references; from the
 * fourth on, each call measures against all three slots and then overwrites the oldest. The
 * separate sine function lets a caller find out beforehand whether three references can fix a
 * torsion.
 */
#include "chem/formats/mopac/zmatrix_builder.h"

#include <cmath>

#include "chem/model/conf_geometry.h"

namespace KxChem {

namespace {

float Distance(const float* a, const float* b) {
  const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
  return float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void Store(float* slot, const float* p) {
  for (int k = 0; k < 3; ++k) slot[k] = p[k];
}

void SetResult(float* p, double distance, double angle, double torsion) {
  p[0] = float(distance);
  p[1] = float(angle);
  p[2] = float(torsion);
}

}  // namespace

void KxZMatrixBuilder::Next(float* p) {
  switch (m_step) {
    case 0:
      Store(m_slot[0], p);
      SetResult(p, 0, 0, 0);
      m_step = 1;
      return;
    case 1: {
      // Must precede SetResult, which overwrites the position in p.
      Store(m_slot[1], p);
      SetResult(p, Distance(p, m_slot[0]), 0, 0);
      m_step = 2;
      return;
    }
    case 2: {
      const float distance = Distance(p, m_slot[1]);
      const double angle = KxGetPointAngle(p, m_slot[1], m_slot[0]);
      Store(m_slot[2], p);
      SetResult(p, distance, angle, 0);
      m_step = 3;
      return;
    }
    default: {
      // Step 3 has the newest position in slot 2 and the oldest in slot 0; each step moves the
      // oldest slot on by one.
      const unsigned oldest = m_step - 3;
      const float* p3 = m_slot[oldest];
      const float* p2 = m_slot[(oldest + 1) % 3];
      const float* p1 = m_slot[(oldest + 2) % 3];
      const float distance = Distance(p, p1);
      const double angle = KxGetPointAngle(p, p1, p2);
      const double torsion = KxGetPointTorsion(p, p1, p2, p3);
      // Overwrites the slot p3 points to, so the torsion has to be computed before this.
      Store(m_slot[oldest], p);
      SetResult(p, distance, angle, torsion);
      m_step = m_step == 5 ? 3 : m_step + 1;
      return;
    }
  }
}

double KxZMatrixReferenceSine(const float* a, const float* b, const float* c) {
  double u[3], v[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = double(a[k]) - b[k];
    v[k] = double(c[k]) - b[k];
  }
  const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (uu == 0 || vv == 0) return 0;
  const double cx = u[1] * v[2] - u[2] * v[1], cy = u[2] * v[0] - u[0] * v[2], cz = u[0] * v[1] - u[1] * v[0];
  // The length of the cross product over the product of both lengths, with one square root for
  // all.
  return std::sqrt((cx * cx + cy * cy + cz * cz) / (uu * vv));
}

}  // namespace KxChem
