// A ring system drawn from its graph alone: every pair of atoms is pulled towards the distance
// that regular small rings and zig-zag paths would put between them (stress majorisation), and
// parts hanging between two branch atoms are mirrored across them while that untangles bonds.
// Used where regular polygons cannot draw a ring system without folding it.
#pragma once

#include <cstddef>
#include <vector>

#include "chem/layout/ring_drawing_quality.h"

namespace KxChem {

class KxRingStress {
 public:
  // atoms points of a connected graph with the given bonds (indices below atoms). Rings of up to
  // polygons atoms (eight at least) are pulled towards their regular polygons: past eight, that
  // draws a large ring round as a circle, where the zig-zag spans of the rest would crumple it.
  KxRingStress(unsigned atoms, const KxDrawingBonds& bonds, unsigned polygons = 8);

  // Pulls i and j towards distance instead, weight times as hard as other pairs at that distance
  // (cis/trans bonds, whose sides the graph does not say).
  void SetTarget(unsigned i, unsigned j, double distance, double weight = 1.0);
  // A start from the graph distances alone (classical scaling onto the two widest directions).
  std::vector<KxDrawingPoint> ClassicalStart() const;
  // At most sweeps rounds of moving each atom to where its targets put it, in atom order, until
  // no atom moves more than a ten-thousandth of a bond. Locally, only atoms up to three bonds
  // apart are pulled to their targets and the rest only kept apart, which mends a drawing's
  // bonds and angles and keeps its shape.
  void Refine(std::vector<KxDrawingPoint>& points, unsigned sweeps, bool locally = false) const;
  // Mirrors, while each mirror makes the drawing better, the atoms that two branch atoms cut off
  // from the rest across the line through those two.
  void Untangle(std::vector<KxDrawingPoint>& points) const;

  // The atoms reached from start without passing u or v, and the mirror of atoms across the
  // line through u and v, which keeps every bond's length where u and v are all that join the
  // atoms to the rest.
  std::vector<unsigned> Part(unsigned start, unsigned u, unsigned v) const;
  static void Mirror(std::vector<KxDrawingPoint>& points, unsigned u, unsigned v, const std::vector<unsigned>& atoms);

  const KxDrawingBonds& Bonds() const { return m_bonds; }
  // The smallest ring through each bond, of up to eight atoms, each once, atoms in ring order.
  const KxDrawingRings& Rings() const { return m_rings; }
  KxDrawingQuality Measure(const std::vector<KxDrawingPoint>& points) const {
    return KxMeasureDrawing(points, m_bonds, &m_rings);
  }

 private:
  double Target(unsigned i, unsigned j) const { return m_target[static_cast<size_t>(i) * m_n + j]; }
  double Weight(unsigned i, unsigned j) const { return m_weight[static_cast<size_t>(i) * m_n + j]; }
  void FindCuts();

  unsigned m_n;
  KxDrawingBonds m_bonds;
  std::vector<std::vector<unsigned>> m_neighbours;
  KxDrawingRings m_rings;
  std::vector<double> m_target;  // n × n, 0 on the diagonal
  std::vector<double> m_weight;  // n × n: how hard each pair pulls, 1 / target^2 but where set
  // Atom sets that a pair of branch atoms cuts off, each with that pair.
  struct Cut {
    unsigned u, v;
    std::vector<unsigned> atoms;
  };
  std::vector<Cut> m_cuts;
};

}  // namespace KxChem
