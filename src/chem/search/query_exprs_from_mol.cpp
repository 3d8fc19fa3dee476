/*
 * Turns the atoms and bonds of a query molecule into expression trees, each a chain of ANDed tests
 * picked by two option words. A static initialiser registers KxBuildQueryExprs with the model
 * layer, which reaches it through that hook. The builder walks the atoms, then the bonds, and has
 * one tree made for each from the properties the atom or bond has at that moment. The helpers
 * return raw new nodes that are joined into a growing tree, and only the finished root is held by
 * a smart pointer.
 */
#include "chem/search/query_exprs_from_mol.h"

#include <memory>
#include <string>
#include <vector>

#include "chem/model/model_tags.h"
#include "chem/model/query_mol.h"
#include "chem/search/expr_nodes.h"
#include "chem/search/query_expr_options.h"
#include "chem/search/query_tags.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using O = KxQueryExprOptions;

namespace {

// The query molecule's BuildQueryExprs runs the builder of this layer.
[[maybe_unused]] const bool kBuilderRegistered = (KxRegisterQueryExprBuilder(&KxBuildQueryExprs), true);

KxExprBase* Elem(int32_t atomicNum) { return new KxElementExpr(atomicNum); }
KxExprBase* Or(KxExprBase* a, KxExprBase* b) { return new KxOrExpr(a, b); }
bool Has(unsigned options, unsigned bit) { return (options & bit) != 0; }

struct NeighbourCounts {
  unsigned carbons = 0;
  unsigned terminalOxygens = 0;  // oxygens of total degree 1
};

// Total degree counts hydrogens too, so a carbonyl oxygen (1) is counted but a hydroxyl oxygen (2)
// is not. Acetone's central carbon gives carbons = 2 and terminalOxygens = 1.
NeighbourCounts CountNeighbours(const KxAtomBase& atom) {
  NeighbourCounts counts;
  for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n) {
    if (n->IsCarbon()) ++counts.carbons;
    if (n->IsOxygen() && n->GetTotalDegree() == 1) ++counts.terminalOxygens;
  }
  return counts;
}

// The element test, or null for none; the first rule that applies chooses it.
KxExprBase* ElementTest(const KxAtomBase& atom, unsigned options) {
  const bool aromatic = atom.IsAromatic();
  // Null means the element is left open; AtomTree relies on this result being its first term.
  if ((aromatic && Has(options, O::EqAromatic)) || (!aromatic && Has(options, O::EqNotAromatic))) return nullptr;
  if (atom.IsHalogen() && Has(options, O::EqHalogen)) return new KxHalogenExpr;
  if (atom.IsMetal() && Has(options, O::EqMetal)) return new KxMetalExpr;
  if (atom.IsCarbon()) {
    if (Has(options, O::EqKetoneSulfoneRoot)) {
      const NeighbourCounts counts = CountNeighbours(atom);
      if (counts.carbons == 2 && counts.terminalOxygens == 1) return Or(Elem(6), Elem(16));
    }
    if (Has(options, O::EqCPSAcidRoot) && KxIsOxoAcidCentre(atom)) return Or(Or(Elem(6), Elem(15)), Elem(16));
    // This rule hides the next one: with both bits set, an aliphatic carbon accepts O, N and S but
    // no halogen, while an aromatic carbon falls through to EqCHalogen.
    if (Has(options, O::EqCAliphaticONS) && !aromatic) return Or(Or(Or(Elem(6), Elem(8)), Elem(7)), Elem(16));
    if (Has(options, O::EqCHalogen)) return Or(Elem(6), new KxHalogenExpr);
    return Elem(6);
  }
  if (atom.IsOxygen()) {
    // The wider class is tried first, so EqONS wins when EqON is set as well.
    if (Has(options, O::EqONS)) return Or(Or(Elem(8), Elem(7)), Elem(16));
    if (Has(options, O::EqON)) return Or(Elem(8), Elem(7));
    return Elem(8);
  }
  if (atom.IsNitrogen()) {
    if (Has(options, O::EqONS)) return Or(Or(Elem(7), Elem(8)), Elem(16));
    if (Has(options, O::EqON)) return Or(Elem(7), Elem(8));
    return Elem(7);
  }
  if (atom.IsSulfur()) {
    // Unlike the other elements, sulfur collects its classes instead of returning at the first. A
    // dimethyl sulfone sulfur under EqKetoneSulfoneRoot and EqONS starts as 16, gains 6 from its
    // two carbons and two terminal oxygens, then 7 and 8.
    KxExprBase* test;
    if (Has(options, O::EqCPSAcidRoot) && KxIsOxoAcidCentre(atom))
      test = Or(Or(Elem(16), Elem(6)), Elem(15));
    else if (Has(options, O::EqPS))
      test = Or(Elem(16), Elem(15));
    else
      test = Elem(16);
    if (Has(options, O::EqKetoneSulfoneRoot)) {
      const NeighbourCounts counts = CountNeighbours(atom);
      if (counts.carbons == 2 && counts.terminalOxygens == 2) test = Or(test, Elem(6));
    }
    if (Has(options, O::EqONS)) test = Or(Or(test, Elem(7)), Elem(8));
    return test;
  }
  if (atom.IsPhosphorus()) {
    if (Has(options, O::EqCPSAcidRoot) && KxIsOxoAcidCentre(atom)) return Or(Elem(15), Or(Elem(6), Elem(16)));
    if (Has(options, O::EqPS)) return Or(Elem(15), Elem(16));
    return Elem(15);
  }
  const unsigned atomicNum = atom.GetAtomicNum();
  // Atomic number 0 names no element to compare, so it gets the same node as an atom without
  // tests.
  if (atomicNum == 0) return new KxConstExpr;
  return Elem(static_cast<int32_t>(atomicNum));
}

int32_t Int(unsigned value) { return static_cast<int32_t>(value); }
// Building a std::string from a null pointer is undefined, so a missing type becomes empty text.
std::string Text(const char* text) { return text ? text : ""; }

// The specified tetrahedral stereo for the atom's own neighbour order, or 0.
unsigned AtomStereo(const KxAtomBase& atom) {
  if (!atom.HasStereoSpecified(KxStereoTetra)) return 0;
  // Tetrahedral handedness has a meaning only relative to a neighbour order, and swapping two
  // neighbours reverses it, so the list keeps the iterator's order.
  std::vector<KxAtomBase*> neighbours;
  for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n) neighbours.push_back(*n);
  return atom.GetStereo(neighbours, KxStereoTetra);
}

// The first neighbour of atom other than the bond's other end and not a hydrogen, or null.
KxAtomBase* Reference(const KxAtomBase& atom, const KxAtomBase* other) {
  for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n)
    if (*n != other && n->GetAtomicNum() != 1) return *n;
  return nullptr;
}

// The specified cis/trans stereo for the first heavy neighbours at either end, or 0.
unsigned BondStereo(const KxBondBase& bond) {
  if (!bond.HasStereoSpecified(KxStereoCisTrans)) return 0;
  KxAtomBase* bgn = bond.GetBgn();
  KxAtomBase* end = bond.GetEnd();
  KxAtomBase* a = Reference(*bgn, end);
  KxAtomBase* b = Reference(*end, bgn);
  // An end with no neighbour but hydrogens offers no reference atom, so the bond gets no stereo
  // test.
  if (!a || !b) return 0;
  return bond.GetStereo({a, b}, KxStereoCisTrans);
}

KxExprBase* AtomTree(const KxAtomBase& atom, unsigned options) {
  KxExprBase* tree = nullptr;
  // This must stay the first term. ElementTest may return null, which leaves an empty tree empty;
  // after another term, the null would become an operand of an AND node.
  if (Has(options, O::AtomicNumber)) KxExprAndAssign(tree, ElementTest(atom, options));
  if (Has(options, O::Aromaticity)) KxExprAndAssign(tree, new KxAromaticExpr(atom.IsAromatic()));
  if (Has(options, O::Mass) && atom.GetIsotope() != 0) KxExprAndAssign(tree, new KxMassExpr(Int(atom.GetIsotope())));
  if (Has(options, O::HCount)) {
    const int32_t h = Int(atom.GetTotalHCount());
    KxExprAndAssign(tree, new KxHCountExpr(h, h));
  }
  if (Has(options, O::ImplicitHCount)) KxExprAndAssign(tree, new KxImplicitExpr(Int(atom.GetImplicitHCount())));
  // A neutral atom adds no term here, so its charge stays open; StrictFormalCharge below also
  // tests for 0.
  if (Has(options, O::FormalCharge) && atom.GetFormalCharge() != 0)
    KxExprAndAssign(tree, new KxChargeExpr(atom.GetFormalCharge()));
  if (Has(options, O::StrictFormalCharge)) KxExprAndAssign(tree, new KxChargeExpr(atom.GetFormalCharge()));
  if (Has(options, O::Degree)) KxExprAndAssign(tree, new KxConnectExpr(Int(atom.GetTotalDegree())));
  if (Has(options, O::ExplicitDegree)) KxExprAndAssign(tree, new KxDegreeExpr(Int(atom.GetDegree())));
  if (Has(options, O::HvyDegree)) KxExprAndAssign(tree, new KxHvyDegreeExpr(Int(atom.GetHvyDegree())));
  if (Has(options, O::RingMember)) KxExprAndAssign(tree, new KxRingExpr(atom.IsInRing()));
  if (Has(options, O::Valence)) KxExprAndAssign(tree, new KxValenceExpr(Int(atom.GetValence())));
  if (Has(options, O::Hybridization) && atom.GetHyb() != 0) KxExprAndAssign(tree, new KxHybExpr(Int(atom.GetHyb())));
  if (Has(options, O::IntType)) KxExprAndAssign(tree, new KxIntTypeExpr(atom.GetIntType()));
  if (Has(options, O::SymmetryClass)) KxExprAndAssign(tree, new KxSymClassExpr(Int(atom.GetSymmetryClass())));
  if (Has(options, O::StringType)) KxExprAndAssign(tree, new KxStringTypeExpr(Text(atom.GetType())));
  if (Has(options, O::Chiral))
    if (const unsigned stereo = AtomStereo(atom)) KxExprAndAssign(tree, new KxStereoExpr(Int(stereo)));
  return tree ? tree : new KxConstExpr;
}

KxExprBase* BondTree(const KxBondBase& bond, unsigned options) {
  KxExprBase* tree = nullptr;
  const bool aromaticity = Has(options, O::Aromaticity);
  if (aromaticity) KxExprAndAssign(tree, new KxAromaticExpr(bond.IsAromatic()));
  if (Has(options, O::RingMember)) {
    KxExprBase* ring = new KxRingExpr(true);
    KxExprAndAssign(tree, bond.IsInRing() ? ring : new KxNotExpr(ring));
  }
  // With Aromaticity set, the aromatic flag stands in for the order of an aromatic bond. Without
  // it, such a bond is tested by its order like the rest.
  if (Has(options, O::BondOrder) && !(aromaticity && bond.IsAromatic())) {
    const unsigned order = bond.GetOrder();
    // A double bond fits both classes, and this one wins: with both bits set, order 2 becomes 1 or
    // 2, never 3. EqNotAromatic drops the exact test only for bonds that neither class took, such
    // as a triple bond under EqSingleDouble.
    if (Has(options, O::EqSingleDouble) && (order == 1 || order == 2))
      KxExprAndAssign(tree, Or(new KxBondOrderExpr(1), new KxBondOrderExpr(2)));
    else if (Has(options, O::EqDoubleTriple) && (order == 2 || order == 3))
      KxExprAndAssign(tree, Or(new KxBondOrderExpr(2), new KxBondOrderExpr(3)));
    else if (!Has(options, O::EqNotAromatic))
      KxExprAndAssign(tree, new KxBondOrderExpr(Int(order)));
  }
  if (Has(options, O::IntType)) KxExprAndAssign(tree, new KxIntTypeExpr(bond.GetIntType()));
  if (Has(options, O::StringType)) KxExprAndAssign(tree, new KxStringTypeExpr(Text(bond.GetType())));
  if (Has(options, O::Chiral))
    if (const unsigned stereo = BondStereo(bond)) KxExprAndAssign(tree, new KxStereoExpr(Int(stereo)));
  return tree ? tree : new KxConstExpr;
}

}  // namespace

// Terms a, b, c become And(And(a, b), c), and the caller's pointer is moved to the new root each
// time. The first term is stored as it is, without an AND node.
void KxExprAndAssign(KxExprBase*& accumulated, KxExprBase* term) {
  accumulated = accumulated ? new KxAndExpr(accumulated, term) : term;
}

// Heavy degree ignores hydrogens and bond order, so =O, -OH and -O⁻ all count, while an ester's
// bridging oxygen, with two heavy neighbours, does not.
unsigned KxCountOxoNeighbours(const KxAtomBase& atom) {
  unsigned count = 0;
  for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n)
    if (n->IsOxygen() && n->GetHvyDegree() == 1) ++count;
  return count;
}

// Acetic acid's carboxyl carbon has 2 such oxygens and passes; its methyl ester's has 1 and fails.
// A sulfonic acid's sulfur reaches 3, but a sulfone's stops at 2.
bool KxIsOxoAcidCentre(const KxAtomBase& atom) {
  if (atom.IsCarbon()) return KxCountOxoNeighbours(atom) >= 2;
  if (atom.IsPhosphorus() || atom.IsSulfur()) return KxCountOxoNeighbours(atom) >= 3;
  return false;
}

// The words are applied separately, so a bit both share, such as RingMember, must be set in each
// to affect atoms and bonds alike. The source tag is set even if the molecule has no atoms.
bool KxBuildQueryExprs(KxQMolBase& query, unsigned atomOptions, unsigned bondOptions) {
  query.SetData<unsigned>(KxQuerySourceTag(), 1u);
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    // The tree is deleted at the end of each pass, so no pointer into it may be kept beyond that.
    std::unique_ptr<KxExprBase> tree(AtomTree(**a, atomOptions));
    a->SetExpr(*tree);
  }
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) {
    std::unique_ptr<KxExprBase> tree(BondTree(**b, bondOptions));
    b->SetExpr(*tree);
  }
  return true;
}

}  // namespace KxChem
