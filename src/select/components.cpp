#include "select/components.h"

#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "select/residue_name_sets.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxSel {
namespace {

unsigned ComponentTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxSel_Component");
  return tag;
}

unsigned TaggedTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxSel_Tagged");
  return tag;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

unsigned GetResidueComponent(const std::string& name) {
  size_t end = name.size();
  while (end > 0 && IsSpace(name[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsSpace(name[begin])) ++begin;
  const std::string stripped = name.substr(begin, end - begin);
  if (WaterResidueNames.count(stripped)) return ComponentWater;
  if (ProteinResidueNames.count(stripped)) return ComponentProtein;
  if (NucleicResidueNames.count(stripped)) return ComponentNucleic;
  if (CofactorResidueNames.count(stripped)) return ComponentCofactor;
  if (SolventResidueNames.count(stripped)) return ComponentSolvent;
  return ComponentLigand;
}

void TagComponents(KxChem::KxMolBase& mol) {
  if (mol.HasData(TaggedTag())) return;
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const unsigned code = GetResidueComponent(KxChem::KxAtomGetResidue(**it).GetName());
    it->SetData<unsigned>(ComponentTag(), code);
  }
  mol.SetData<unsigned>(TaggedTag(), 1u);
}

bool HasComponent(const KxChem::KxAtomBase& atom, unsigned bits) {
  return (atom.GetData<unsigned>(ComponentTag()) & bits) != 0;
}

}  // namespace KxSel
