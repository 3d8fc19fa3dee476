// Biopolymer components: residue name to component code, and the one-time labelling of atoms.
#pragma once

#include <string>

namespace KxChem {
class KxAtomBase;
class KxMolBase;
}  // namespace KxChem

namespace KxSel {

enum ComponentCode : unsigned {
  ComponentProtein = 1,
  ComponentLigand = 2,
  ComponentSolvent = 4,
  ComponentCofactor = 8,
  ComponentNucleic = 16,
  ComponentWater = 32,
};

// White space around the name is ignored; a name in no table (the empty name too) is ligand.
unsigned GetResidueComponent(const std::string& name);

// Labels every atom with "KxSel_Component" and marks the molecule "KxSel_Tagged", unless the
// mark is already there. Writes generic data without a lock: evaluations on several threads
// must not reach an unlabelled molecule at once.
void TagComponents(KxChem::KxMolBase& mol);

// Whether the atom's code shares a bit with `bits`; an unlabelled atom has code 0.
bool HasComponent(const KxChem::KxAtomBase& atom, unsigned bits);

}  // namespace KxSel
