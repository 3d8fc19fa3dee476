// The query atom: a default atom that owns a match condition and remembers the atom it was made
// or copied from.
#pragma once

#include <cstdint>

#include "chem/model/default_atom.h"
#include "chem/model/query_base.h"

namespace KxChem {

class KxQBondBase;

// Every atom of a query molecule is one of these, so iterators may hand its atoms out as
// query atoms.
class KxQAtomBase : public KxAtomBase, public KxQBase {
  KX_TYPE_TEXT(KxQAtomBase, "KxChem::KxQAtomBase");
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  bool IsA(uint64_t id) const override { return id == KxClassId || KxAtomBase::IsA(id); }
  KxQAtomBase* CreateCopy() const override = 0;

  // The operations a query atom adds, in their binding order.
  // The atom this one was made or copied from; a reference only, never followed here and
  // never cleared when that atom's molecule changes or goes.
  virtual const KxAtomBase* GetSourceAtom() const = 0;
  // The neighbours and bonds as query atoms and bonds (the same objects).
  virtual KxIterBase<KxQAtomBase>* GetQAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const;
  virtual KxIterBase<KxQAtomBase>* GetQAtoms() const;
  virtual KxIterBase<KxQBondBase>* GetQBonds(const KxUnaryPredicate<KxBondBase>& pred) const;
  virtual KxIterBase<KxQBondBase>* GetQBonds() const;

 protected:
  KxQAtomBase() = default;
  // Copies src's generic data.
  explicit KxQAtomBase(const KxAtomBase& src, KxSystem::KxEntryListPool* pool = nullptr)
      : KxAtomBase(src, pool) {}
};

template <class Part>
struct KxQAtomTmpltId;
template <>
struct KxQAtomTmpltId<KxAtomBaseImpl> {
  static constexpr const char* text = "class KxChem::KxQAtomTmplt<class KxChem::KxAtomBaseImpl>";
};

// Made by a query molecule's pool, or on the heap by CreateCopy. Atom operations are the
// default atom's; Copy and CreateCopy also set the source atom.
template <class Part>
class KxQAtomTmplt final : public KxAtomForwarder<KxQAtomBase, Part> {
  using Forwarder = KxAtomForwarder<KxQAtomBase, Part>;

 public:
  using KxSelf = KxQAtomTmplt;
  static constexpr const char* KxTypeText = KxQAtomTmpltId<Part>::text;
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  // No expression and no source atom.
  KxQAtomTmplt(KxMolBase* parent, unsigned idx) : Forwarder(parent, idx) {}
  // A copy of src's properties with src as the source atom; no expression.
  // The generic data goes to a list drawn from entryLists (null: the heap).
  KxQAtomTmplt(const KxAtomBase& src, KxMolBase* parent, KxSystem::KxEntryListPool* entryLists = nullptr)
      : Forwarder(src, parent, Part::SameStorage(src), entryLists), m_source(&src) {}

  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId || KxQAtomBase::IsA(id); }
  // A stand-alone atom in no molecule, with its own copy of the expression and this atom as
  // its source.
  KxQAtomTmplt* CreateCopy() const override {
    auto* copy = new KxQAtomTmplt(*this, this->GetParent());
    copy->m_expr.Set(m_expr.Get());
    return copy;
  }
  // The expression stays as it is.
  bool Copy(const KxAtomBase& src) override {
    m_source = &src;
    return this->m_part.Copy(this, src, Part::SameStorage(src));
  }
  const KxAtomBase* GetSourceAtom() const override { return m_source; }
  bool SetExpr(const KxExprBase& expr) override { return m_expr.Set(&expr); }
  bool SetExpr(const KxExprBase* expr) override { return m_expr.Set(expr); }
  const KxExprBase* GetExpr() const override { return m_expr.Get(); }
  KxExprBase* GetExpr() override { return m_expr.Get(); }

 private:
  KxExprHolder m_expr;
  const KxAtomBase* m_source = nullptr;
};

using KxDefaultQAtom = KxQAtomTmplt<KxAtomBaseImpl>;

extern template class KxAtomForwarder<KxQAtomBase, KxAtomBaseImpl>;
extern template class KxQAtomTmplt<KxAtomBaseImpl>;

}  // namespace KxChem
