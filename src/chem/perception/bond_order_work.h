// Per-atom geometry states and open flags shared by the steps of bond orders from 3D.
#pragma once

#include <vector>

#include "chem/model/conf_geometry.h"
#include "chem/model/mol_base.h"

namespace KxChem {

// Geometry states.
constexpr unsigned char KxGeomTerminal = 0;
constexpr unsigned char KxGeomLinear = 1;
constexpr unsigned char KxGeomTrigonal = 2;
constexpr unsigned char KxGeomTetrahedral = 3;

// One bond of an atom with the atom at its other end.
struct KxAtomLink {
  KxBondBase* bond;
  KxAtomBase* nbr;
};

// The links of one atom, in its bond order.
class KxAtomLinks {
 public:
  KxAtomLinks(const KxAtomLink* begin, const KxAtomLink* end) : m_begin(begin), m_end(end) {}
  const KxAtomLink* begin() const { return m_begin; }
  const KxAtomLink* end() const { return m_end; }
  size_t size() const { return size_t(m_end - m_begin); }
  const KxAtomLink& operator[](size_t i) const { return m_begin[i]; }

 private:
  const KxAtomLink* m_begin;
  const KxAtomLink* m_end;
};

// The steps change bond orders, aromatic flags, charges and hydrogen counts, never which bonds
// there are nor where atoms stand: the atoms, bonds, coordinates and links of every atom are
// read once, so the steps walk arrays instead of making an iterator per atom and step.
struct KxBondOrderWork {
  explicit KxBondOrderWork(KxMolBase& m);

  unsigned char& State(const KxAtomBase* a) { return state[a->GetIdx()]; }
  bool IsOpen(const KxAtomBase* a) const { return open[a->GetIdx()] != 0; }
  void Open(const KxAtomBase* a) { open[a->GetIdx()] = 1; }
  void Close(const KxAtomBase* a) { open[a->GetIdx()] = 0; }
  const float* Coords(const KxAtomBase* a) const { return &xyz[3 * size_t(a->GetIdx())]; }
  // As KxGetDistance2 on the molecule.
  double Dist2(const KxAtomBase* a, const KxAtomBase* b) const {
    const float *p = Coords(a), *q = Coords(b);
    const double dx = double(q[0]) - double(p[0]), dy = double(q[1]) - double(p[1]), dz = double(q[2]) - double(p[2]);
    return dx * dx + dy * dy + dz * dz;
  }
  KxAtomLinks Links(const KxAtomBase* a) const {
    const KxAtomLink* first = links.data() + linkStart[a->GetIdx()];
    return {first, first + linkCount[a->GetIdx()]};
  }
  // A bond of order above 1.
  bool HasMultipleBond(const KxAtomBase* a) const;

  KxMolBase& mol;
  std::vector<KxAtomBase*> atoms;  // in atom order
  std::vector<KxBondBase*> bonds;  // in bond order
  std::vector<float> xyz;          // by atom index
  std::vector<unsigned char> state;
  std::vector<unsigned char> open;
  std::vector<KxAtomLink> links;
  std::vector<unsigned> linkStart, linkCount;
};

}  // namespace KxChem
