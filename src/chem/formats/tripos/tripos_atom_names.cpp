/*
 * Numbers the atoms of a molecule per element in a single pass and stores the result as their
 * names, replacing earlier ones. It also registers itself as a write step at static
 * initialisation.
 */
#include "chem/formats/tripos/tripos_atom_names.h"

#include <string>

#include "chem/formats/tripos/tripos_typing.h"
#include "chem/formats/tripos/tripos_types.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

constexpr unsigned kLastElement = 118;

const bool kAtomNamesRegistered = (KxRegisterWriteStep(KxWriteStep::TriposAtomNames, KxTriposAtomNames), true);

}  // namespace

void KxTriposAtomNames(KxMolBase& mol) {
  // Indexed by atomic number, with slot 0 unused; the range test below keeps the index inside.
  // Each count starts at 1 and rises after use, so C, O, C become C1, O1, C2.
  unsigned counters[kLastElement + 1];
  for (unsigned& c : counters) c = 1;
  unsigned lonePairs = 1, dummies = 1;
  std::string name;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& atom = **it;
    const unsigned z = atom.GetAtomicNum();
    if (z >= 1 && z <= kLastElement) {
      name = KxGetAtomicSymbol(z) + std::to_string(counters[z]++);
    } else if (KxTriposAtomType(atom) == KxTriposType::Lp) {
      name = "Lp" + std::to_string(lonePairs++);
    } else {
      name = "Du" + std::to_string(dummies++);
    }
    atom.SetName(name);
  }
}

}  // namespace KxChem
