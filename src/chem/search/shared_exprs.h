// The leaf nodes of query-expression trees that test atoms and bonds alike.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "chem/model/query_expr.h"
#include "chem/search/expr_kinds.h"

namespace KxChem {

// The aromatic flag of the atom or bond equals the stored one.
class KxAromaticExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Aromatic;
  explicit KxAromaticExpr(bool aromatic) : m_aromatic(aromatic) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxAromaticExpr* CreateCopy() const override { return new KxAromaticExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  bool GetAromatic() const { return m_aromatic; }

 private:
  bool m_aromatic;
};

// The ring flag of the atom or bond equals the stored one.
class KxRingExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Ring;
  explicit KxRingExpr(bool inRing) : m_inRing(inRing) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxRingExpr* CreateCopy() const override { return new KxRingExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  bool GetInRing() const { return m_inRing; }

 private:
  bool m_inRing;
};

// Requested stereo, which the matcher settles once neighbours are mapped; the test itself
// answers Unknown. Atoms: tetrahedral 2 or 3. Bonds: 1 backslash, 2 slash, 5 and 6 the same
// marks allowing unspecified, 3 and 4 cis and trans.
class KxStereoExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Stereo;
  explicit KxStereoExpr(int32_t stereo) : m_stereo(stereo) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxStereoExpr* CreateCopy() const override { return new KxStereoExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetStereo() const { return m_stereo; }

 private:
  int32_t m_stereo;
};

// The integer type of the atom or bond equals the stored one.
class KxIntTypeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::IntType;
  explicit KxIntTypeExpr(int32_t type) : m_type(type) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxIntTypeExpr* CreateCopy() const override { return new KxIntTypeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetType() const { return m_type; }

 private:
  int32_t m_type;
};

// The type text of the atom or bond equals the stored one exactly (same length, same bytes).
class KxStringTypeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::StringType;
  explicit KxStringTypeExpr(std::string type) : m_type(std::move(type)) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxStringTypeExpr* CreateCopy() const override { return new KxStringTypeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  const std::string& GetType() const { return m_type; }

 private:
  std::string m_type;
};

}  // namespace KxChem
