#include "select/keyword_predicates.h"

namespace KxSel {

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
