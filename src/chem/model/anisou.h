// Anisotropic temperature factors of atoms: six integers under the fixed tag 67.
#pragma once

#include <array>

#include "chem/model/mol_base.h"

namespace KxChem {

constexpr unsigned KxTagAnisou = 67;

using KxAnisou = std::array<int, 6>;

bool KxSetAnisou(KxAtomBase& atom, int u11, int u22, int u33, int u12, int u13, int u23);
// False, with all six set to 0, when the atom has no factors.
bool KxGetAnisou(const KxAtomBase& atom, int& u11, int& u22, int& u33, int& u12, int& u13, int& u23);
KxAnisou KxGetAnisou(const KxAtomBase& atom);

// True for atoms that carry any data under tag 67.
class KxHasAnisou : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override { return atom.HasData(KxTagAnisou); }
  KxHasAnisou* CreateCopy() const override { return new KxHasAnisou; }
};

}  // namespace KxChem
