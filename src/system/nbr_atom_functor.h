// KxGetNbrAtom: maps a bond to its other atom as seen from one reference atom.
#pragma once

#include "system/cell_alloc.h"
#include "system/unary_function.h"

namespace KxChem {

class KxAtomBase;
class KxBondBase;

// A template so that this layer needs no atom or bond definition; the molecule model uses
// the KxGetNbrAtom instance. The reference atom is not owned.
template <class Bond = KxBondBase, class Atom = KxAtomBase>
class KxGetNbrAtomT : public KxSystem::KxUnaryFunction<Bond*, Atom*, 1, 1> {
  KX_CELL_ALLOCATED(KxGetNbrAtomT, 16)
 public:
  explicit KxGetNbrAtomT(Atom* atom = nullptr) : m_atom(atom) {}

  // Null for a bond that does not touch the reference atom.
  Atom* operator()(Bond* const& bond) const override { return bond ? bond->GetNbr(m_atom) : nullptr; }
  KxGetNbrAtomT* CreateCopy() const override { return new KxGetNbrAtomT(*this); }
  Atom* GetAtom() const { return m_atom; }

 private:
  Atom* m_atom;
};

using KxGetNbrAtom = KxGetNbrAtomT<>;

}  // namespace KxChem
