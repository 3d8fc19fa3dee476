// The leaf nodes of query-expression trees that test atoms; asked about a bond they answer False.
#pragma once

#include <cstdint>

#include "chem/model/query_expr.h"
#include "chem/search/expr_kinds.h"

namespace KxChem {

// The atomic number equals the stored one.
class KxElementExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Element;
  explicit KxElementExpr(int32_t atomicNum) : m_atomicNum(atomicNum) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxElementExpr* CreateCopy() const override { return new KxElementExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetAtomicNum() const { return m_atomicNum; }

 private:
  int32_t m_atomicNum;
};

// The atomic number and the aromatic flag equal the stored ones.
class KxAromElemExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::AromElem;
  KxAromElemExpr(bool aromatic, int32_t atomicNum) : m_aromatic(aromatic), m_atomicNum(atomicNum) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxAromElemExpr* CreateCopy() const override { return new KxAromElemExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  bool GetAromatic() const { return m_aromatic; }
  int32_t GetAtomicNum() const { return m_atomicNum; }

 private:
  bool m_aromatic;
  int32_t m_atomicNum;
};

// A mass of 0 or more: the isotope equals it. A negative mass −m: the isotope is m or unset (0).
class KxMassExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Mass;
  explicit KxMassExpr(int32_t mass) : m_mass(mass) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxMassExpr* CreateCopy() const override { return new KxMassExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetMass() const { return m_mass; }

 private:
  int32_t m_mass;
};

// The total hydrogen count (implicit plus explicit) lies between the bounds; −1 is an absent bound,
// and both absent (the bare SMARTS H) means exactly one hydrogen.
class KxHCountExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::HCount;
  KxHCountExpr(int32_t minimum, int32_t maximum) : m_minimum(minimum), m_maximum(maximum) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxHCountExpr* CreateCopy() const override { return new KxHCountExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetMinimum() const { return m_minimum; }
  int32_t GetMaximum() const { return m_maximum; }

 private:
  int32_t m_minimum;
  int32_t m_maximum;
};

// At least this many hydrogens (implicit plus explicit).
class KxMinHCountExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::MinHCount;
  explicit KxMinHCountExpr(int32_t minimum) : m_minimum(minimum) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxMinHCountExpr* CreateCopy() const override { return new KxMinHCountExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetMinimum() const { return m_minimum; }

 private:
  int32_t m_minimum;
};

// The formal charge equals the stored one.
class KxChargeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Charge;
  explicit KxChargeExpr(int32_t charge) : m_charge(charge) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxChargeExpr* CreateCopy() const override { return new KxChargeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetCharge() const { return m_charge; }

 private:
  int32_t m_charge;
};

// The total degree (bonds plus implicit hydrogens) equals the stored one.
class KxConnectExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Connect;
  explicit KxConnectExpr(int32_t connections) : m_connections(connections) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxConnectExpr* CreateCopy() const override { return new KxConnectExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetConnections() const { return m_connections; }

 private:
  int32_t m_connections;
};

// The number of bonds equals the stored one.
class KxDegreeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Degree;
  explicit KxDegreeExpr(int32_t degree) : m_degree(degree) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxDegreeExpr* CreateCopy() const override { return new KxDegreeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetDegree() const { return m_degree; }

 private:
  int32_t m_degree;
};

// The number of neighbours that are not hydrogen equals the stored one. It reports the degree
// node's kind: code that dispatches on the kind must tell the two classes apart.
class KxHvyDegreeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Degree;
  explicit KxHvyDegreeExpr(int32_t hvyDegree) : m_hvyDegree(hvyDegree) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxHvyDegreeExpr* CreateCopy() const override { return new KxHvyDegreeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetHvyDegree() const { return m_hvyDegree; }

 private:
  int32_t m_hvyDegree;
};

// At least this many bonds.
class KxMinDegreeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::MinDegree;
  explicit KxMinDegreeExpr(int32_t minimum) : m_minimum(minimum) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxMinDegreeExpr* CreateCopy() const override { return new KxMinDegreeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetMinimum() const { return m_minimum; }

 private:
  int32_t m_minimum;
};

// The implicit hydrogen count equals the stored one.
class KxImplicitExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Implicit;
  explicit KxImplicitExpr(int32_t count) : m_count(count) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxImplicitExpr* CreateCopy() const override { return new KxImplicitExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetCount() const { return m_count; }

 private:
  int32_t m_count;
};

// Ring membership by size: −1 any ring, 0 no ring, 1 and 2 nothing, else a ring of that many atoms;
// with the flag, the atom's smallest ring must have that size.
class KxSizeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Size;
  KxSizeExpr(int32_t size, bool smallestRingOnly) : m_size(size), m_smallest(smallestRingOnly) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxSizeExpr* CreateCopy() const override { return new KxSizeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetSize() const { return m_size; }
  bool GetSmallestRingOnly() const { return m_smallest; }
  void SetSmallestRingOnly(bool smallest) { m_smallest = smallest; }

 private:
  int32_t m_size;
  bool m_smallest;
};

// The number of the atom's ring bonds equals the stored one (0: the atom is in no ring).
class KxRingBondCountExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::RingBondCount;
  explicit KxRingBondCountExpr(int32_t ringBonds) : m_ringBonds(ringBonds) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxRingBondCountExpr* CreateCopy() const override { return new KxRingBondCountExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetRingBonds() const { return m_ringBonds; }

 private:
  int32_t m_ringBonds;
};

// The valence (bond orders plus implicit hydrogens) equals the stored one.
class KxValenceExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Valence;
  explicit KxValenceExpr(int32_t valence) : m_valence(valence) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxValenceExpr* CreateCopy() const override { return new KxValenceExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetValence() const { return m_valence; }

 private:
  int32_t m_valence;
};

// The hybridisation code equals the stored one.
class KxHybExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Hyb;
  explicit KxHybExpr(int32_t hyb) : m_hyb(hyb) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxHybExpr* CreateCopy() const override { return new KxHybExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetHyb() const { return m_hyb; }

 private:
  int32_t m_hyb;
};

// Any metal: every atomic number but 0-2, 5-10, 14-18, 33-36, 52-54, 85 and 86.
class KxMetalExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Metal;
  KxMetalExpr() = default;

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxMetalExpr* CreateCopy() const override { return new KxMetalExpr(*this); }
  int32_t GetKind() const override { return Kind; }
};

// Fluorine, chlorine, bromine, iodine or astatine.
class KxHalogenExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Halogen;
  KxHalogenExpr() = default;

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxHalogenExpr* CreateCopy() const override { return new KxHalogenExpr(*this); }
  int32_t GetKind() const override { return Kind; }
};

// The symmetry class equals the stored one. Asked about a bond it warns and answers False.
class KxSymClassExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::SymClass;
  explicit KxSymClassExpr(int32_t symClass) : m_symClass(symClass) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxSymClassExpr* CreateCopy() const override { return new KxSymClassExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetSymClass() const { return m_symClass; }

 private:
  int32_t m_symClass;
};

}  // namespace KxChem
