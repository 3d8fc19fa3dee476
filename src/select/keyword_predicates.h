// Leaves named by a bare keyword: biopolymer components, atom categories, secondary structure.
#pragma once

#include "select/predicate.h"

namespace KxSel {

// Each of these holds nothing; its keyword is its canonical text. Those that walk bonds are
// evaluated atom by atom also over a whole molecule.
#define KX_SEL_BOND_KEYWORD_PREDICATE(Class, Type)                                             \
  class Class : public Predicate {                                                             \
   public:                                                                                     \
    bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override; \
    std::string ToString() const override;                                                     \
    PredicateType GetType() const override { return Type; }                                    \
    PredicateList GetChildren() const override { return {}; }                                  \
  };

#define KX_SEL_KEYWORD_PREDICATE(Class, Type)                                                  \
  class Class : public Predicate {                                                             \
   public:                                                                                     \
    bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override; \
    void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,                  \
                     AtomMask& out) const override;                                            \
    std::string ToString() const override;                                                     \
    PredicateType GetType() const override { return Type; }                                    \
    PredicateList GetChildren() const override { return {}; }                                  \
  };

KX_SEL_KEYWORD_PREDICATE(ProteinPredicate, PredicateType_PROTEIN)
KX_SEL_KEYWORD_PREDICATE(LigandPredicate, PredicateType_LIGAND)
KX_SEL_KEYWORD_PREDICATE(WaterPredicate, PredicateType_WATER)
KX_SEL_KEYWORD_PREDICATE(SolventPredicate, PredicateType_SOLVENT)
KX_SEL_BOND_KEYWORD_PREDICATE(OrganicPredicate, PredicateType_ORGANIC)
KX_SEL_KEYWORD_PREDICATE(BackbonePredicate, PredicateType_BACKBONE)
// The enumeration has no value for side chains: "sidechain" reports BACKBONE too, so a
// search for backbone predicates also finds it.
KX_SEL_KEYWORD_PREDICATE(SidechainPredicate, PredicateType_BACKBONE)
KX_SEL_KEYWORD_PREDICATE(MetalPredicate, PredicateType_METAL)
KX_SEL_KEYWORD_PREDICATE(CappingPredicate, PredicateType_CAPPING)
KX_SEL_KEYWORD_PREDICATE(HeavyPredicate, PredicateType_HEAVY)
KX_SEL_KEYWORD_PREDICATE(HydrogenPredicate, PredicateType_HYDROGEN)
KX_SEL_BOND_KEYWORD_PREDICATE(PolarHydrogenPredicate, PredicateType_POLAR_HYDROGEN)
KX_SEL_BOND_KEYWORD_PREDICATE(NonpolarHydrogenPredicate, PredicateType_NONPOLAR_HYDROGEN)
KX_SEL_KEYWORD_PREDICATE(HelixPredicate, PredicateType_HELIX)
KX_SEL_KEYWORD_PREDICATE(SheetPredicate, PredicateType_SHEET)
KX_SEL_KEYWORD_PREDICATE(TurnPredicate, PredicateType_TURN)
KX_SEL_KEYWORD_PREDICATE(LoopPredicate, PredicateType_LOOP)

#undef KX_SEL_KEYWORD_PREDICATE
#undef KX_SEL_BOND_KEYWORD_PREDICATE

}  // namespace KxSel
