/*
 * Decides the keyword selections such as protein, water, metal or helix, in two forms that must
 * agree. EvaluateSet filters a whole candidate mask over the molecule's columns, while Evaluate
 * asks a single atom through its residue, bonds and component label. Component keywords depend on
 * labels computed for the whole molecule, so both forms have the labels made before they read
 * them. Name keywords are decided per dictionary entry and then matched by id. Organic and the two
 * bonded-hydrogen keywords look at neighbours and have just the per-atom form here.
 */
#include "select/keyword_predicates.h"

#include <string_view>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/perception/residue_atom.h"
#include "select/atom_mask.h"
#include "select/components.h"
#include "select/evaluation_context.h"
#include "select/id_test.h"
#include "select/selection_arrays.h"
#include "select/text_helpers.h"
#include "select/text_predicates.h"
#include "system/iter_handle.h"

namespace KxSel {
namespace {

// Whether some bond of the atom, in bond order, leads to a neighbour that passes `test`.
template <class Test>
bool HasNeighbour(const KxChem::KxAtomBase& atom, Test test) {
  // Stops at the first neighbour that passes; an atom without bonds gives false.
  for (KxSystem::KxIter<KxChem::KxBondBase> it(atom.GetBonds()); it; ++it) {
    const KxChem::KxAtomBase* nbr = it->GetNbr(&atom);
    // A bond that yields no neighbour is passed over and the search goes on.
    if (nbr && test(nbr->GetAtomicNum())) return true;
  }
  return false;
}

// HasComponent receives the atom alone, so the labels have to be brought up to date through the
// molecule first.
bool IsComponent(EvaluationContext& context, const KxChem::KxAtomBase& atom, unsigned bits) {
  TagComponents(context.GetMol());
  return HasComponent(atom, bits);
}

// A set of bit flags, not a single code: callers mask it with 8 for helix, 16 for turn, 32 for
// sheet, and 56 = 8 + 16 + 32 for all three together.
uint32_t SecondaryStructure(const KxChem::KxAtomBase& atom) {
  return KxChem::KxAtomGetResidue(atom).GetSecondaryStructure();
}

// The candidates whose component code shares a bit with `bits`, labelling the molecule first
// when its labels are not current.
void FilterComponent(EvaluationContext& context, const AtomMask& candidates, AtomMask& out,
                     unsigned bits) {
  // The codes belong to these arrays and the filter reads them through a plain pointer, so the
  // arrays must stay in place until Filter returns.
  const SelectionArrays& a = context.GetArrays();
  const std::vector<uint8_t>& codes = a.Components(context.GetMol());
  const uint8_t* code = codes.data();
  candidates.Filter(out, [code, bits](size_t i) { return (code[i] & bits) != 0; });
}

// Protein atoms whose trimmed name passes `test`.
template <class Test>
void FilterProteinName(EvaluationContext& context, const AtomMask& candidates, AtomMask& out,
                       Test test) {
  const std::vector<uint8_t>& codes = context.GetArrays().Components(context.GetMol());
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kNames).fields;
  // One 0 or 1 per distinct name, so the string comparisons are paid per dictionary entry and not
  // per atom. WithIdTest may read this vector on every index, so it has to live until the filter
  // is done.
  const std::vector<uint8_t> named = SelectionArrays::Decide(a.names, test);
  // The protein bit is the low bit, so the codes combine with the name's 0 or 1 as bytes.
  static_assert(ComponentProtein == 1, "protein is the low bit of the component code");
  const uint8_t* code = codes.data();
  // WithIdTest passes one of several test types, hence the generic lambda, whose `test` takes an
  // atom index and hides the outer one on names. With code 5 and a matching name the filter
  // computes 5 & 1 & 1 = 1. Were the protein bit 2, then 2 & 1 would be 0 and no atom would pass.
  WithIdTest(a.nameId, named, [&](auto test) {
    candidates.Filter(out, [=](size_t i) { return code[i] & ComponentProtein & test(i); });
  });
}

// Its own set of metals: lithium, sodium, magnesium, aluminium and the metals of periods 4 to 6
// from potassium to mercury (no gallium, tin or lead).
// Each range as one unsigned comparison and no branch, so that a column is tested as vector code.
bool IsMetal(unsigned z) {
  // Below a range's start the unsigned subtraction wraps to a huge value and fails the comparison,
  // so one test covers both ends. For z = 26, 26 - 19 = 7 is within 11 and passes; z = 31 gives 12
  // and fails; z = 2 wraps in every range. A signed parameter would let small numbers through.
  return (z == 3) | (z - 11 <= 13 - 11) | (z - 19 <= 30 - 19) | (z - 37 <= 48 - 37) | (z - 55 <= 80 - 55);
}

template <class Test>
void FilterElement(EvaluationContext& context, const AtomMask& candidates, AtomMask& out, Test test) {
  const SelectionArrays& a = context.GetArrays();
  // The column's integer width is settled once, outside the loop. The braces widen each value to
  // unsigned and refuse to compile for a type that could not convert without loss.
  a->fields->atomicNum.With([&](const auto* atomicNum) {
    candidates.Filter(out, [&](size_t i) { return test(unsigned{atomicNum[i]}); });
  });
}

// `set` chooses the sense: true keeps atoms with at least one of `bits`, false keeps those with
// none. For bits 56 and false, a value of 0 is kept and a value of 8 is dropped.
void FilterSecondary(EvaluationContext& context, const AtomMask& candidates, AtomMask& out,
                     uint32_t bits, bool set) {
  const SelectionColumns& a = context.GetColumns(SelectionColumns::kSecondary);
  const uint32_t* secondary = a.secondary.data();
  candidates.Filter(out, [=](size_t i) { return ((secondary[i] & bits) != 0) == set; });
}

// The terminal oxygen is neither backbone nor side chain.
bool IsSidechainName(std::string_view name) { return !IsBackboneAtomName(name) && name != "OXT"; }

}  // namespace

void ProteinPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                   AtomMask& out) const {
  FilterComponent(context, candidates, out, ComponentProtein);
}

void LigandPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                  AtomMask& out) const {
  FilterComponent(context, candidates, out, ComponentLigand);
}

void WaterPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                 AtomMask& out) const {
  FilterComponent(context, candidates, out, ComponentWater);
}

void SolventPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                   AtomMask& out) const {
  // Includes the water bit, so whatever "water" selects is selected here too.
  FilterComponent(context, candidates, out, ComponentWater | ComponentSolvent);
}

void BackbonePredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                    AtomMask& out) const {
  // The protein label is required as well: a ligand atom that happens to carry a backbone name is
  // not selected.
  FilterProteinName(context, candidates, out,
                    [](const std::string& name) { return IsBackboneAtomName(name); });
}

void SidechainPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                     AtomMask& out) const {
  // Decided by exclusion: a protein atom with an unfamiliar name counts as side chain.
  FilterProteinName(context, candidates, out,
                    [](const std::string& name) { return IsSidechainName(name); });
}

void MetalPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                 AtomMask& out) const {
  // The lambda gives the template a type of its own, which lets the compiler inline the test into
  // the column loop; a function pointer might not be.
  FilterElement(context, candidates, out, [](unsigned z) { return IsMetal(z); });
}

void CappingPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                   AtomMask& out) const {
  // Residue names are compared exactly and no component label is asked for.
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueNames).fields;
  const std::vector<uint8_t> cap = SelectionArrays::Decide(
      a.resNames, [](const std::string& name) { return name == "ACE" || name == "NME"; });
  // At most two ids differ from the majority, so this takes the comparing form, not the table
  // lookup. For names ALA, ACE, GLY, NME the decisions are 0, 1, 0, 1 and ids 1 and 3 are
  // compared. If neither name occurs, the test is a constant 0.
  WithIdTest(a.resnId, cap, [&](auto test) { candidates.Filter(out, test); });
}

void HeavyPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                 AtomMask& out) const {
  // Atomic number 0 is neither heavy nor hydrogen, so the two keywords are not complements.
  FilterElement(context, candidates, out, [](unsigned z) { return z > 1; });
}

void HydrogenPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                    AtomMask& out) const {
  FilterElement(context, candidates, out, [](unsigned z) { return z == 1; });
}

void HelixPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                 AtomMask& out) const {
  FilterSecondary(context, candidates, out, 8u, true);
}

void TurnPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                AtomMask& out) const {
  FilterSecondary(context, candidates, out, 16u, true);
}

void SheetPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                 AtomMask& out) const {
  FilterSecondary(context, candidates, out, 32u, true);
}

void LoopPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                AtomMask& out) const {
  // Loop is the absence of the helix, turn and sheet bits, not a flag of its own.
  FilterSecondary(context, candidates, out, 56u, false);
}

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
  // Looks one bond out at most: the oxygen of methanol passes through its carbon, but the hydrogen
  // on that oxygen does not.
  const bool carbon =
      atom.GetAtomicNum() == 6 || HasNeighbour(atom, [](unsigned z) { return z == 6; });
  return carbon && !IsComponent(context, atom, ComponentProtein | ComponentNucleic);
}

bool BackbonePredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  // The label is tested first, so names are trimmed for protein atoms alone.
  return IsComponent(context, atom, ComponentProtein) &&
         IsBackboneAtomName(TrimmedAtomName(atom));
}

bool SidechainPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return IsComponent(context, atom, ComponentProtein) && IsSidechainName(TrimmedAtomName(atom));
}

bool MetalPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return IsMetal(atom.GetAtomicNum());
}

bool CappingPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  const std::string& name = KxChem::KxAtomGetResidue(atom).GetName();
  // The same two names appear in EvaluateSet; change both together or the two forms will disagree.
  return name == "ACE" || name == "NME";
}

bool HeavyPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return atom.GetAtomicNum() > 1;
}

bool HydrogenPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return atom.GetAtomicNum() == 1;
}

bool PolarHydrogenPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  // One bond to nitrogen, oxygen or sulfur is enough.
  return atom.GetAtomicNum() == 1 &&
         HasNeighbour(atom, [](unsigned z) { return z == 7 || z == 8 || z == 16; });
}

bool NonpolarHydrogenPredicate::Evaluate(EvaluationContext&,
                                         const KxChem::KxAtomBase& atom) const {
  // Needs a carbon neighbour, so this is not the negation of polar: an unbonded hydrogen, or one
  // bonded only to another hydrogen, is in neither set.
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
  // Other bits are ignored: 64 & 56 is 0, so such an atom is still loop.
  return (SecondaryStructure(atom) & 56u) == 0;
}

// Each keyword's text differs from the others here, so expressions that embed it, such as "byres
// protein", stay distinguishable.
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
