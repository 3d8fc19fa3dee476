/*
 * Looks through a molecule's conformers one by one and stops at the first atom with a NaN or
 * infinite coordinate, which it reports as a warning. One template scans both float and double
 * arrays; conformers stored in another way are first copied out as doubles.
 */
#include "kxb/coords_finite.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/conf_base.h"
#include "chem/model/elements.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/member_walk.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

template <class T>
const KxAtomBase* FirstNotFinite(const KxMolBase& mol, const T* xyz) {
  const KxAtomBase* found = nullptr;
  KxForEachAtom(mol, [&](const KxAtomBase& atom) {
    // Indexing goes by atom index, not visiting order, so skipped indices do no harm: index 4
    // reads xyz[12] to xyz[14].
    const T* p = xyz + 3 * std::size_t(atom.GetIdx());
    if (!found && !(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))) found = &atom;
  });
  return found;
}

}  // namespace

void KxWarnCoordsNotFinite(const KxMolBase& mol, const KxAtomBase& atom) {
  KxSystem::KxWarning("Unable to read the KXB molecule \"%s\": atom %u (%s) has coordinates that are not all finite numbers",
                      mol.GetTitle(), atom.GetIdx() + 1, KxGetAtomicSymbol(atom.GetAtomicNum()));
}

bool KxConformerCoordsFinite(const KxMCMolBase& mol) {
  std::vector<double> copied;
  for (KxSystem::KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf) {
    const void* own = nullptr;
    const int storage = conf->GetCoordsPtr(own);
    const KxAtomBase* bad;
    if (own && storage == 1) {
      bad = FirstNotFinite(mol, static_cast<const float*>(own));
    } else if (own && storage == 2) {
      bad = FirstNotFinite(mol, static_cast<const double*>(own));
    } else {
      // Sized by the index bound, not the atom count, because the scan indexes by GetIdx; assign
      // also wipes the previous conformer's values.
      copied.assign(3 * std::size_t(mol.GetMaxAtomIdx()), 0.0);
      conf->GetCoords(copied.data());
      bad = FirstNotFinite(mol, copied.data());
    }
    if (bad) {
      KxWarnCoordsNotFinite(mol, *bad);
      return false;
    }
  }
  return true;
}

}  // namespace KxChem
