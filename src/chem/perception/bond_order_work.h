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

struct KxBondOrderWork {
  explicit KxBondOrderWork(KxMolBase& m)
      : mol(m), state(m.GetMaxAtomIdx(), KxGeomTetrahedral), open(m.GetMaxAtomIdx(), 0) {}

  unsigned char& State(const KxAtomBase* a) { return state[a->GetIdx()]; }
  bool IsOpen(const KxAtomBase* a) const { return open[a->GetIdx()] != 0; }
  void Open(const KxAtomBase* a) { open[a->GetIdx()] = 1; }
  void Close(const KxAtomBase* a) { open[a->GetIdx()] = 0; }
  double Dist2(const KxAtomBase* a, const KxAtomBase* b) const { return KxGetDistance2(mol, a, b); }

  KxMolBase& mol;
  std::vector<unsigned char> state;
  std::vector<unsigned char> open;
};

}  // namespace KxChem
