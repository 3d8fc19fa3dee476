#include "select/keyword_predicates.h"

#include <string_view>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/perception/residue_atom.h"
#include "select/components.h"
#include "select/evaluation_context.h"
#include "select/text_helpers.h"
#include "select/text_predicates.h"
#include "system/iter_handle.h"

namespace KxSel {
namespace {

// Whether some bond of the atom, in bond order, leads to a neighbour that passes `test`.
template <class Test>
bool HasNeighbour(const KxChem::KxAtomBase& atom, Test test) {
  for (KxSystem::KxIter<KxChem::KxBondBase> it(atom.GetBonds()); it; ++it) {
    const KxChem::KxAtomBase* nbr = it->GetNbr(&atom);
    if (nbr && test(nbr->GetAtomicNum())) return true;
  }
  return false;
}

bool IsComponent(EvaluationContext& context, const KxChem::KxAtomBase& atom, unsigned bits) {
  TagComponents(context.GetMol());
  return HasComponent(atom, bits);
}

uint32_t SecondaryStructure(const KxChem::KxAtomBase& atom) {
  return KxChem::KxAtomGetResidue(atom).GetSecondaryStructure();
}

}  // namespace

bool ProteinPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return IsComponent(context, atom, ComponentProtein);
}

bool LigandPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return IsComponent(context, atom, ComponentLigand);
}

bool WaterPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return IsComponent(context, atom, ComponentWater);
}

bool SolventPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return IsComponent(context, atom, ComponentWater | ComponentSolvent);
}

// The carbon test comes first, so molecules without carbon are never labelled by it.
bool OrganicPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  const bool carbon =
      atom.GetAtomicNum() == 6 || HasNeighbour(atom, [](unsigned z) { return z == 6; });
  return carbon && !IsComponent(context, atom, ComponentProtein | ComponentNucleic);
}

bool BackbonePredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return IsComponent(context, atom, ComponentProtein) &&
         IsBackboneAtomName(TrimmedAtomName(atom));
}

// The terminal oxygen is neither backbone nor side chain.
bool SidechainPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  if (!IsComponent(context, atom, ComponentProtein)) return false;
  const std::string_view name = TrimmedAtomName(atom);
  return !IsBackboneAtomName(name) && name != "OXT";
}

// Its own set of metals: lithium, sodium, magnesium, aluminium and the metals of periods 4 to 6
// from potassium to mercury (no gallium, tin or lead).
bool MetalPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  const unsigned z = atom.GetAtomicNum();
  return z == 3 || z == 11 || z == 12 || z == 13 || (z >= 19 && z <= 30) ||
         (z >= 37 && z <= 48) || (z >= 55 && z <= 80);
}

bool CappingPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  const std::string& name = KxChem::KxAtomGetResidue(atom).GetName();
  return name == "ACE" || name == "NME";
}

bool HeavyPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return atom.GetAtomicNum() > 1;
}

bool HydrogenPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return atom.GetAtomicNum() == 1;
}

bool PolarHydrogenPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return atom.GetAtomicNum() == 1 &&
         HasNeighbour(atom, [](unsigned z) { return z == 7 || z == 8 || z == 16; });
}

bool NonpolarHydrogenPredicate::Evaluate(EvaluationContext&,
                                         const KxChem::KxAtomBase& atom) const {
  return atom.GetAtomicNum() == 1 && HasNeighbour(atom, [](unsigned z) { return z == 6; });
}

bool HelixPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return (SecondaryStructure(atom) & 8u) != 0;
}

bool TurnPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return (SecondaryStructure(atom) & 16u) != 0;
}

bool SheetPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return (SecondaryStructure(atom) & 32u) != 0;
}

bool LoopPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return (SecondaryStructure(atom) & 56u) == 0;
}

std::string ProteinPredicate::ToString() const { return "protein"; }
std::string LigandPredicate::ToString() const { return "ligand"; }
std::string WaterPredicate::ToString() const { return "water"; }
std::string SolventPredicate::ToString() const { return "solvent"; }
std::string OrganicPredicate::ToString() const { return "organic"; }
std::string BackbonePredicate::ToString() const { return "backbone"; }
std::string SidechainPredicate::ToString() const { return "sidechain"; }
std::string MetalPredicate::ToString() const { return "metal"; }
std::string CappingPredicate::ToString() const { return "capping"; }
std::string HeavyPredicate::ToString() const { return "heavy"; }
std::string HydrogenPredicate::ToString() const { return "hydrogen"; }
std::string PolarHydrogenPredicate::ToString() const { return "polar_hydrogen"; }
std::string NonpolarHydrogenPredicate::ToString() const { return "nonpolar_hydrogen"; }
std::string HelixPredicate::ToString() const { return "helix"; }
std::string SheetPredicate::ToString() const { return "sheet"; }
std::string TurnPredicate::ToString() const { return "turn"; }
std::string LoopPredicate::ToString() const { return "loop"; }

}  // namespace KxSel
