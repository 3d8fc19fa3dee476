// Internal coordinates (distance, angle, torsion) of a chain of positions, each atom referring
// to the one, two and three atoms before it.
#pragma once

namespace KxChem {

// Converts the positions of one molecule, in atom order, one call per atom. Only the last three
// positions are kept; everything is single precision. One molecule, one thread.
class KxZMatrixBuilder {
 public:
  // Replaces p (x, y, z) by the distance to the previous position, the angle there between p
  // and the position before it, and the signed torsion of p with the three previous positions
  // (radians); what the first atoms lack is 0.
  void Next(float* p);

 private:
  // Slots hold the last three positions; the newest always replaces the oldest.
  float m_slot[3][3] = {};
  unsigned m_step = 0;  // 0, 1, 2 for the first atoms, then 3, 4, 5 cycling
};

// The sine of the angle at b between a and c, 0 when two of them coincide: the three cannot
// anchor a torsion when it is near 0.
double KxZMatrixReferenceSine(const float* a, const float* b, const float* c);

}  // namespace KxChem
