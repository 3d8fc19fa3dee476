#include "chem/search/match_words.h"

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/search/atom_exprs.h"
#include "chem/search/bond_exprs.h"
#include "chem/search/expr_cast.h"
#include "chem/search/fused_exprs.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/shared_exprs.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

// A field of a word: its lowest bit and its width.
struct WordField {
  unsigned shift, width;
  constexpr uint64_t Mask() const { return ((uint64_t(1) << width) - 1) << shift; }
  constexpr uint64_t Max() const { return (uint64_t(1) << width) - 1; }
};

// Atom words. The degree and the total hydrogen count also keep "at least k" bits (a
// thermometer), so that minimums and ranges are masks too.
struct AtomFields {
  static constexpr WordField element{0, 8};
  static constexpr WordField aromatic{8, 1};
  static constexpr WordField inRing{9, 1};
  static constexpr WordField degree{10, 4};
  static constexpr WordField degreeAtLeast{14, 8};  // bit k - 1: degree >= k
  static constexpr WordField totalH{22, 4};
  static constexpr WordField totalHAtLeast{26, 4};  // bit k - 1: total hydrogens >= k
  static constexpr WordField implicitH{30, 4};
  static constexpr WordField charge{34, 8};  // two's complement
  static constexpr WordField hvyDegree{42, 4};
  static constexpr WordField totalDegree{46, 5};
  static constexpr WordField ringBonds{51, 4};
  static constexpr WordField valence{55, 6};
};

// Bond words, with the default bond and the two ring forms of it as bits of their own.
struct BondFields {
  static constexpr WordField order{0, 8};
  static constexpr WordField aromatic{8, 1};
  static constexpr WordField inRing{9, 1};
  static constexpr WordField singleOrAromatic{10, 1};
  static constexpr WordField ringSingleOrAromatic{11, 1};
  static constexpr WordField chainSingleOrAromatic{12, 1};
};

// Builds a word field by field, noting a value that does not fit.
class WordWriter {
 public:
  void Put(WordField f, int64_t value) {
    if (value < 0 || uint64_t(value) > f.Max()) {
      m_word |= KxWordInexact;
      return;
    }
    m_word |= uint64_t(value) << f.shift;
  }
  void PutAtLeast(WordField f, int64_t value) {
    for (unsigned k = 1; k <= f.width && int64_t(k) <= value; ++k) m_word |= uint64_t(1) << (f.shift + k - 1);
  }
  void PutSigned(WordField f, int64_t value) {
    const int64_t half = int64_t(1) << (f.width - 1);
    if (value < -half || value >= half) {
      m_word |= KxWordInexact;
      return;
    }
    m_word |= (uint64_t(value) & f.Max()) << f.shift;
  }
  uint64_t Word() const { return m_word; }

 private:
  uint64_t m_word = 0;
};

// A test under construction: the conjunction of constraints on fields, or no word at all.
class WordTestWriter {
 public:
  // The field equals value; a value outside the field equals no exact word.
  void Equal(WordField f, int64_t value) {
    if (value < 0 || uint64_t(value) > f.Max()) return Never();
    Bits(f.Mask(), uint64_t(value) << f.shift);
  }
  void EqualSigned(WordField f, int64_t value) {
    const int64_t half = int64_t(1) << (f.width - 1);
    if (value < -half || value >= half) return Never();
    Bits(f.Mask(), (uint64_t(value) & f.Max()) << f.shift);
  }
  void Flag(WordField f, bool on) { Bits(f.Mask(), on ? f.Mask() : 0); }
  // lo <= the property <= hi (hi < 0: no upper bound), from the exact field when lo == hi and
  // from the thermometer otherwise; false when the thermometer cannot tell the bounds.
  bool Range(WordField exact, WordField atLeast, int64_t lo, int64_t hi) {
    // No property is negative.
    if (lo < 0) lo = 0;
    if (hi >= 0 && lo > hi) {
      Never();
      return true;
    }
    if (lo == hi) {
      Equal(exact, lo);
      return true;
    }
    // Every exact word's property lies within the exact field.
    const int64_t top = int64_t(exact.Max());
    if (lo > int64_t(atLeast.width) || (hi >= 0 && hi < top && hi + 1 > int64_t(atLeast.width))) return false;
    if (lo > 0) Bits(uint64_t(1) << (atLeast.shift + lo - 1), uint64_t(1) << (atLeast.shift + lo - 1));
    if (hi >= 0 && hi < top) Bits(uint64_t(1) << (atLeast.shift + hi), 0);
    return true;
  }
  void Never() { m_never = true; }
  KxWordTest Test() const { return m_never ? KxNeverTest() : m_test; }

 private:
  void Bits(uint64_t mask, uint64_t value) {
    // Two constraints on one bit that disagree leave nothing to pass.
    if ((m_test.mask & mask & (m_test.value ^ value)) != 0) m_never = true;
    m_test.mask |= mask;
    m_test.value |= value;
  }

  KxWordTest m_test;
  bool m_never = false;
};

// Adds the constraints of expr to t; false for a node this does not read.
bool AddAtomWordTest(const KxExprBase* expr, WordTestWriter& t) {
  // A null operand tests as False.
  if (!expr) return t.Never(), true;
  if (auto* n = KxExprAs<KxAndExpr>(expr)) return AddAtomWordTest(n->GetLeft(), t) && AddAtomWordTest(n->GetRight(), t);
  if (KxExprAs<KxConstExpr>(expr)) return true;
  if (auto* n = KxExprAs<KxElementExpr>(expr)) return t.Equal(AtomFields::element, n->GetAtomicNum()), true;
  if (auto* n = KxExprAs<KxAromElemExpr>(expr)) {
    t.Equal(AtomFields::element, n->GetAtomicNum());
    t.Flag(AtomFields::aromatic, n->GetAromatic());
    return true;
  }
  if (auto* n = KxExprAs<KxAromaticExpr>(expr)) return t.Flag(AtomFields::aromatic, n->GetAromatic()), true;
  if (auto* n = KxExprAs<KxRingExpr>(expr)) return t.Flag(AtomFields::inRing, n->GetInRing()), true;
  if (auto* n = KxExprAs<KxChargeExpr>(expr)) return t.EqualSigned(AtomFields::charge, n->GetCharge()), true;
  if (auto* n = KxExprAs<KxConnectExpr>(expr)) return t.Equal(AtomFields::totalDegree, n->GetConnections()), true;
  if (auto* n = KxExprAs<KxDegreeExpr>(expr)) return t.Equal(AtomFields::degree, n->GetDegree()), true;
  if (auto* n = KxExprAs<KxHvyDegreeExpr>(expr)) return t.Equal(AtomFields::hvyDegree, n->GetHvyDegree()), true;
  if (auto* n = KxExprAs<KxMinDegreeExpr>(expr)) return t.Range(AtomFields::degree, AtomFields::degreeAtLeast, n->GetMinimum(), -1);
  if (auto* n = KxExprAs<KxImplicitExpr>(expr)) return t.Equal(AtomFields::implicitH, n->GetCount()), true;
  if (auto* n = KxExprAs<KxHCountExpr>(expr)) {
    // As the node reads its bounds: both absent is exactly one.
    const int64_t lo = n->GetMinimum() < 0 ? (n->GetMaximum() < 0 ? 1 : 0) : n->GetMinimum();
    const int64_t hi = n->GetMinimum() < 0 && n->GetMaximum() < 0 ? 1 : n->GetMaximum();
    return t.Range(AtomFields::totalH, AtomFields::totalHAtLeast, lo, hi);
  }
  if (auto* n = KxExprAs<KxMinHCountExpr>(expr)) return t.Range(AtomFields::totalH, AtomFields::totalHAtLeast, n->GetMinimum(), -1);
  if (auto* n = KxExprAs<KxSizeExpr>(expr)) {
    if (n->GetSize() == -1 || n->GetSize() == 0) return t.Flag(AtomFields::inRing, n->GetSize() == -1), true;
    if (n->GetSize() < 3) return t.Never(), true;
    return false;
  }
  if (auto* n = KxExprAs<KxRingBondCountExpr>(expr)) {
    // No ring bonds is read as the atom's ring flag.
    if (n->GetRingBonds() == 0) return t.Flag(AtomFields::inRing, false), true;
    return t.Equal(AtomFields::ringBonds, n->GetRingBonds()), true;
  }
  if (auto* n = KxExprAs<KxValenceExpr>(expr)) return t.Equal(AtomFields::valence, n->GetValence()), true;
  if (auto* n = KxExprAs<KxRingElemExpr>(expr)) {
    t.Equal(AtomFields::element, n->GetAtomicNum());
    t.Flag(AtomFields::inRing, n->GetInRing());
    return true;
  }
  if (auto* n = KxExprAs<KxAromRingElemExpr>(expr)) {
    t.Equal(AtomFields::element, n->GetAtomicNum());
    t.Flag(AtomFields::aromatic, n->GetAromatic());
    t.Flag(AtomFields::inRing, n->GetInRing());
    return true;
  }
  if (auto* n = KxExprAs<KxElemMinHCountExpr>(expr)) {
    t.Equal(AtomFields::element, n->GetAtomicNum());
    return t.Range(AtomFields::totalH, AtomFields::totalHAtLeast, n->GetMinimum(), -1);
  }
  if (auto* n = KxExprAs<KxElemChargeExpr>(expr)) {
    t.Equal(AtomFields::element, n->GetAtomicNum());
    t.EqualSigned(AtomFields::charge, n->GetCharge());
    return true;
  }
  if (auto* n = KxExprAs<KxElemMinDegreeExpr>(expr)) {
    t.Equal(AtomFields::element, n->GetAtomicNum());
    return t.Range(AtomFields::degree, AtomFields::degreeAtLeast, n->GetMinimum(), -1);
  }
  if (auto* n = KxExprAs<KxAromElemMinDegreeExpr>(expr)) {
    t.Equal(AtomFields::element, n->GetAtomicNum());
    t.Flag(AtomFields::aromatic, n->GetAromatic());
    return t.Range(AtomFields::degree, AtomFields::degreeAtLeast, n->GetMinimum(), -1);
  }
  // Bond tests answer False on atoms.
  if (KxExprAs<KxDefaultEdgeExpr>(expr) || KxExprAs<KxBondOrderExpr>(expr) || KxExprAs<KxRingBondOrderExpr>(expr) ||
      KxExprAs<KxAromBondOrderExpr>(expr) || KxExprAs<KxRingDefaultEdgeExpr>(expr) ||
      KxExprAs<KxAromRingBondOrderExpr>(expr))
    return t.Never(), true;
  return false;
}

bool AddBondWordTest(const KxExprBase* expr, WordTestWriter& t) {
  if (!expr) return t.Never(), true;
  if (auto* n = KxExprAs<KxAndExpr>(expr)) return AddBondWordTest(n->GetLeft(), t) && AddBondWordTest(n->GetRight(), t);
  if (KxExprAs<KxConstExpr>(expr)) return true;
  if (auto* n = KxExprAs<KxAromaticExpr>(expr)) return t.Flag(BondFields::aromatic, n->GetAromatic()), true;
  if (auto* n = KxExprAs<KxRingExpr>(expr)) return t.Flag(BondFields::inRing, n->GetInRing()), true;
  if (KxExprAs<KxDefaultEdgeExpr>(expr)) return t.Flag(BondFields::singleOrAromatic, true), true;
  if (auto* n = KxExprAs<KxBondOrderExpr>(expr)) return t.Equal(BondFields::order, n->GetOrder()), true;
  if (auto* n = KxExprAs<KxRingBondOrderExpr>(expr)) {
    t.Equal(BondFields::order, n->GetOrder());
    t.Flag(BondFields::inRing, n->GetInRing());
    return true;
  }
  if (auto* n = KxExprAs<KxAromBondOrderExpr>(expr)) {
    t.Equal(BondFields::order, n->GetOrder());
    t.Flag(BondFields::aromatic, n->GetAromatic());
    return true;
  }
  if (auto* n = KxExprAs<KxRingDefaultEdgeExpr>(expr))
    return t.Flag(n->GetInRing() ? BondFields::ringSingleOrAromatic : BondFields::chainSingleOrAromatic, true), true;
  if (auto* n = KxExprAs<KxAromRingBondOrderExpr>(expr)) {
    t.Equal(BondFields::order, n->GetOrder());
    t.Flag(BondFields::aromatic, n->GetAromatic());
    t.Flag(BondFields::inRing, n->GetInRing());
    return true;
  }
  // Atom tests answer False on bonds.
  if (KxExprAs<KxElementExpr>(expr) || KxExprAs<KxAromElemExpr>(expr) || KxExprAs<KxChargeExpr>(expr) ||
      KxExprAs<KxDegreeExpr>(expr) || KxExprAs<KxMinDegreeExpr>(expr) || KxExprAs<KxHCountExpr>(expr) ||
      KxExprAs<KxMinHCountExpr>(expr) || KxExprAs<KxRingElemExpr>(expr) || KxExprAs<KxAromRingElemExpr>(expr) ||
      KxExprAs<KxElemMinDegreeExpr>(expr) || KxExprAs<KxAromElemMinDegreeExpr>(expr))
    return t.Never(), true;
  return false;
}

}  // namespace

uint64_t KxAtomWord(const KxAtomBase& atom) {
  // Counted as the ring bond count node counts them.
  unsigned ringBonds = 0;
  for (KxSystem::KxIter<KxBondBase> bond(atom.GetBonds()); bond; ++bond) ringBonds += bond->IsInRing();
  return KxAtomWord(atom, ringBonds);
}

uint64_t KxAtomWord(const KxAtomBase& atom, unsigned ringBonds) {
  WordWriter w;
  w.Put(AtomFields::element, atom.GetAtomicNum());
  w.Put(AtomFields::aromatic, atom.IsAromatic());
  w.Put(AtomFields::inRing, atom.IsInRing());
  const unsigned degree = atom.GetDegree();
  w.Put(AtomFields::degree, degree);
  w.PutAtLeast(AtomFields::degreeAtLeast, degree);
  const unsigned h = atom.GetTotalHCount();
  w.Put(AtomFields::totalH, h);
  w.PutAtLeast(AtomFields::totalHAtLeast, h);
  w.Put(AtomFields::implicitH, atom.GetImplicitHCount());
  w.PutSigned(AtomFields::charge, atom.GetFormalCharge());
  w.Put(AtomFields::hvyDegree, atom.GetHvyDegree());
  w.Put(AtomFields::totalDegree, atom.GetTotalDegree());
  w.Put(AtomFields::ringBonds, ringBonds);
  w.Put(AtomFields::valence, atom.GetValence());
  return w.Word();
}

uint64_t KxBondWord(const KxBondBase& bond) {
  WordWriter w;
  const unsigned order = bond.GetOrder();
  const bool aromatic = bond.IsAromatic(), inRing = bond.IsInRing();
  w.Put(BondFields::order, order);
  w.Put(BondFields::aromatic, aromatic);
  w.Put(BondFields::inRing, inRing);
  w.Put(BondFields::singleOrAromatic, order == 1 || aromatic);
  w.Put(BondFields::ringSingleOrAromatic, aromatic || (order == 1 && inRing));
  w.Put(BondFields::chainSingleOrAromatic, aromatic || (order == 1 && !inRing));
  return w.Word();
}

bool KxCompileAtomTest(const KxExprBase* expr, KxWordTest& test) {
  WordTestWriter t;
  if (!AddAtomWordTest(expr, t)) return false;
  test = t.Test();
  return true;
}

bool KxCompileBondTest(const KxExprBase* expr, KxWordTest& test) {
  WordTestWriter t;
  if (!AddBondWordTest(expr, t)) return false;
  test = t.Test();
  return true;
}

KxWordTest KxNeverTest() {
  // A value bit outside the mask: no word equals it under the mask.
  KxWordTest never;
  never.value = 1;
  never.mask = KxWordInexact;
  return never;
}

KxWordTest KxWithoutElement(const KxWordTest& test, uint32_t z) {
  if ((test.mask & AtomFields::element.Mask()) != AtomFields::element.Mask() || z > AtomFields::element.Max() ||
      (test.value & AtomFields::element.Mask()) != uint64_t(z) << AtomFields::element.shift)
    return test;
  KxWordTest out = test;
  out.mask &= ~AtomFields::element.Mask();
  out.value &= ~AtomFields::element.Mask();
  return out;
}

}  // namespace KxChem
