// The query bond: a default bond that owns a match condition and remembers the bond it was
// copied from.
#pragma once

#include <cstdint>

#include "chem/model/default_bond.h"
#include "chem/model/query_base.h"

namespace KxChem {

// Every bond of a query molecule is one of these.
class KxQBondBase : public KxBondBase, public KxQBase {
  KX_TYPE_TEXT(KxQBondBase, "KxChem::KxQBondBase");
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  bool IsA(uint64_t id) const override { return id == KxClassId || KxBondBase::IsA(id); }
  KxQBondBase* CreateCopy() const override = 0;

  // The bond this one was copied from; a reference only, never followed here and never
  // cleared when that bond's molecule changes or goes.
  virtual const KxBondBase* GetSourceBond() const = 0;

 protected:
  KxQBondBase() = default;
  KxQBondBase(const KxQBondBase&) = default;
};

template <class Part>
struct KxQBondTmpltId;
template <>
struct KxQBondTmpltId<KxBondBaseImpl> {
  static constexpr const char* text = "class KxChem::KxQBondTmplt<class KxChem::KxBondBaseImpl>";
};

// Made by a query molecule's pool, or on the heap by CreateCopy. Bond operations are the
// default bond's; Copy also sets the source bond.
template <class Part>
class KxQBondTmplt final : public KxBondForwarder<KxQBondBase, Part> {
  using Forwarder = KxBondForwarder<KxQBondBase, Part>;

 public:
  using KxSelf = KxQBondTmplt;
  static constexpr const char* KxTypeText = KxQBondTmpltId<Part>::text;
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  // No expression and no source bond.
  KxQBondTmplt(KxMolBase* parent, KxAtomBase* bgn, KxAtomBase* end, unsigned idx, unsigned order = 0)
      : Forwarder(parent, bgn, end, idx, order) {}

  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId || KxQBondBase::IsA(id); }
  // A stand-alone bond in no molecule and no atom's bond list, with its own copy of the
  // expression; its source is this bond's source, not this bond.
  KxQBondTmplt* CreateCopy() const override {
    auto* copy = new KxQBondTmplt(*this);
    copy->m_expr.Set(m_expr.Get());
    return copy;
  }
  // The expression stays as it is.
  bool Copy(const KxBondBase& src) override {
    m_source = &src;
    return this->m_part.Copy(src, Part::SameStorage(src));
  }
  const KxBondBase* GetSourceBond() const override { return m_source; }
  bool SetExpr(const KxExprBase& expr) override { return m_expr.Set(&expr); }
  bool SetExpr(const KxExprBase* expr) override { return m_expr.Set(expr); }
  const KxExprBase* GetExpr() const override { return m_expr.Get(); }
  KxExprBase* GetExpr() override { return m_expr.Get(); }

 private:
  // The graph part and the source; the expression is left to CreateCopy.
  KxQBondTmplt(const KxQBondTmplt& src) : Forwarder(src), m_source(src.m_source) {}

  KxExprHolder m_expr;
  const KxBondBase* m_source = nullptr;
};

using KxDefaultQBond = KxQBondTmplt<KxBondBaseImpl>;

extern template class KxBondForwarder<KxQBondBase, KxBondBaseImpl>;
extern template class KxQBondTmplt<KxBondBaseImpl>;

}  // namespace KxChem
