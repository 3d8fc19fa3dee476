// Fused query-expression nodes: one test standing for an And of two or three simple tests,
// made by the rewriting passes. Asked about the other kind of object they answer False.
#pragma once

#include <cstdint>

#include "chem/model/query_expr.h"
#include "chem/search/expr_kinds.h"

namespace KxChem {

// Element and ring flag.
class KxRingElemExpr final : public KxExprBase {
 public:
  // GetKind returns this same constant, so the kind known from the type and the kind reported by
  // an object cannot drift apart.
  static constexpr int32_t Kind = KxExprKind::RingElem;
  // The values are stored as given, with no range check.
  KxRingElemExpr(int32_t atomicNum, bool inRing) : m_atomicNum(atomicNum), m_inRing(inRing) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  // Returns a new heap object that the caller must take charge of. The implicit copy constructor
  // is enough because the fields are plain values; a pointer field would need more care.
  KxRingElemExpr* CreateCopy() const override { return new KxRingElemExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetAtomicNum() const { return m_atomicNum; }
  // False is a demand too: the atom must then lie outside rings. There is no setting for "either".
  bool GetInRing() const { return m_inRing; }

 private:
  int32_t m_atomicNum;
  bool m_inRing;
};

// Element, aromatic flag and ring flag.
class KxAromRingElemExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::AromRingElem;
  // The two flags are adjacent bools, aromatic first, so swapping them compiles without complaint
  // and changes what the node matches.
  KxAromRingElemExpr(int32_t atomicNum, bool aromatic, bool inRing)
      : m_atomicNum(atomicNum), m_aromatic(aromatic), m_inRing(inRing) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxAromRingElemExpr* CreateCopy() const override { return new KxAromRingElemExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetAtomicNum() const { return m_atomicNum; }
  // False asks for a non-aromatic atom; it does not switch the test off.
  bool GetAromatic() const { return m_aromatic; }
  bool GetInRing() const { return m_inRing; }

 private:
  int32_t m_atomicNum;
  bool m_aromatic;
  bool m_inRing;
};

// Element and a minimum hydrogen count (implicit plus explicit).
class KxElemMinHCountExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::ElemMinHCount;
  // Both arguments are int32_t, so their order matters: (7, 1) means a nitrogen with at least one
  // hydrogen.
  KxElemMinHCountExpr(int32_t atomicNum, int32_t minimum) : m_atomicNum(atomicNum), m_minimum(minimum) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxElemMinHCountExpr* CreateCopy() const override { return new KxElemMinHCountExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetAtomicNum() const { return m_atomicNum; }
  // KxExprHasMinHCount does not read this value; it answers true for the node type itself.
  int32_t GetMinimum() const { return m_minimum; }

 private:
  int32_t m_atomicNum;
  // The bound is inclusive: 2 accepts an atom with two or three hydrogens and rejects one with a
  // single hydrogen.
  int32_t m_minimum;
};

// Element and formal charge.
class KxElemChargeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::ElemCharge;
  // The charge is signed: (8, -1) accepts an oxygen of charge -1 and rejects one of charge 0 or
  // -2.
  KxElemChargeExpr(int32_t atomicNum, int32_t charge) : m_atomicNum(atomicNum), m_charge(charge) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxElemChargeExpr* CreateCopy() const override { return new KxElemChargeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetAtomicNum() const { return m_atomicNum; }
  int32_t GetCharge() const { return m_charge; }

 private:
  int32_t m_atomicNum;
  int32_t m_charge;
};

// Element and a minimum number of bonds.
class KxElemMinDegreeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::ElemMinDegree;
  // The minimum is inclusive and has no upper partner: (6, 3) accepts a carbon with three bonds
  // and also one with four.
  KxElemMinDegreeExpr(int32_t atomicNum, int32_t minimum) : m_atomicNum(atomicNum), m_minimum(minimum) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxElemMinDegreeExpr* CreateCopy() const override { return new KxElemMinDegreeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetAtomicNum() const { return m_atomicNum; }
  int32_t GetMinimum() const { return m_minimum; }

 private:
  int32_t m_atomicNum;
  int32_t m_minimum;
};

// Element, aromatic flag and a minimum number of bonds.
class KxAromElemMinDegreeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::AromElemMinDegree;
  // The flag sits between the two numbers. Since int and bool convert to each other, (6, 3, true)
  // would also compile, but as aromatic with a minimum of 1.
  KxAromElemMinDegreeExpr(int32_t atomicNum, bool aromatic, int32_t minimum)
      : m_atomicNum(atomicNum), m_aromatic(aromatic), m_minimum(minimum) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxAromElemMinDegreeExpr* CreateCopy() const override { return new KxAromElemMinDegreeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetAtomicNum() const { return m_atomicNum; }
  bool GetAromatic() const { return m_aromatic; }
  int32_t GetMinimum() const { return m_minimum; }

 private:
  int32_t m_atomicNum;
  bool m_aromatic;
  // An inclusive lower bound, compared with the atom's degree after the element and the aromatic
  // flag have matched.
  int32_t m_minimum;
};

// Bond order and ring flag.
class KxRingBondOrderExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::RingBondOrder;
  // Both parts are exact: (2, false) asks for a double bond outside rings, so a double bond in a
  // ring fails.
  KxRingBondOrderExpr(int32_t order, bool inRing) : m_order(order), m_inRing(inRing) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  // For the bond nodes this is the overload that answers False; the bond one does the work.
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxRingBondOrderExpr* CreateCopy() const override { return new KxRingBondOrderExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetOrder() const { return m_order; }
  bool GetInRing() const { return m_inRing; }

 private:
  int32_t m_order;
  bool m_inRing;
};

// Bond order and aromatic flag.
class KxAromBondOrderExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::AromBondOrder;
  // With (1, false) an aromatic bond is rejected even if its order is reported as 1, because the
  // flag must match as well.
  KxAromBondOrderExpr(int32_t order, bool aromatic) : m_order(order), m_aromatic(aromatic) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  // The covariant return type lets a caller holding this class keep the exact type without a cast.
  KxAromBondOrderExpr* CreateCopy() const override { return new KxAromBondOrderExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetOrder() const { return m_order; }
  bool GetAromatic() const { return m_aromatic; }

 private:
  int32_t m_order;
  bool m_aromatic;
};

// The default bond and the ring flag: an aromatic bond whatever its ring flag, else a single
// bond whose ring flag equals the stored one. It stands for the And of a ring test and the
// default bond only with the flag set (aromatic bonds lie in rings).
class KxRingDefaultEdgeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::RingDefaultEdge;
  // Being explicit keeps a bool, or anything that converts to one, from silently becoming a node.
  explicit KxRingDefaultEdgeExpr(bool inRing) : m_inRing(inRing) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxRingDefaultEdgeExpr* CreateCopy() const override { return new KxRingDefaultEdgeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  // The flag matters for non-aromatic bonds only, so code that reads it must not take it as a ring
  // demand on every bond that matches.
  bool GetInRing() const { return m_inRing; }

 private:
  // True accepts aromatic bonds and single ring bonds; false accepts aromatic bonds and single
  // chain bonds.
  bool m_inRing;
};

// Bond order, aromatic flag and ring flag.
class KxAromRingBondOrderExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::AromRingBondOrder;
  // As in the atom node with two flags, aromatic comes before inRing: (2, false, true) asks for a
  // non-aromatic double bond in a ring.
  KxAromRingBondOrderExpr(int32_t order, bool aromatic, bool inRing)
      : m_order(order), m_aromatic(aromatic), m_inRing(inRing) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxAromRingBondOrderExpr* CreateCopy() const override { return new KxAromRingBondOrderExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetOrder() const { return m_order; }
  bool GetAromatic() const { return m_aromatic; }
  bool GetInRing() const { return m_inRing; }

 private:
  int32_t m_order;
  bool m_aromatic;
  // Compared for aromatic bonds as well, unlike the flag in KxRingDefaultEdgeExpr.
  bool m_inRing;
};

}  // namespace KxChem
