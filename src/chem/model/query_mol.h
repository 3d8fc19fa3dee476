// The query molecule: the pattern side of a substructure search, a molecule whose atoms and
// bonds each own a match condition.
#pragma once

#include <cstdint>

#include "chem/model/default_mol.h"
#include "chem/model/query_atom.h"
#include "chem/model/query_bond.h"

namespace KxChem {

// Every atom is a KxQAtomBase and every bond a KxQBondBase. A query molecule is used by one
// thread at a time, like every molecule; a substructure search keeps its own copy.
class KxQMolBase : public KxMolBase {
  KX_TYPE_TEXT(KxQMolBase, "KxChem::KxQMolBase");
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  bool IsA(uint64_t id) const override { return id == KxClassId || KxMolBase::IsA(id); }
  // A query molecule of the same class with copies of every expression.
  KxQMolBase* CreateCopy() const override = 0;
  // A default molecule: graph, generic data, coordinates, groups, title, energy and
  // dimension, and no expressions.
  KxMolBase* CreateMolCopy() const override;

  // The operations a query molecule adds, in their binding order.
  // The copy engine from src (coordinates and groups), then its expressions; true when the
  // result has atoms.
  virtual bool CopyMol(const KxQMolBase& src) = 0;
  // Answers false and does nothing.
  virtual bool Reserved();
  // Gives every query atom and bond a new expression built from its properties, as the
  // option bits select. The builder belongs to the substructure search, which registers it
  // (KxRegisterQueryExprBuilder); without one this warns and answers false.
  virtual bool BuildQueryExprs(unsigned atomOptions, unsigned bondOptions);
  // The atoms and bonds as query atoms and bonds (the same objects, in GetAtoms and GetBonds
  // order, deleted ones skipped).
  virtual KxIterBase<KxQAtomBase>* GetQAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const;
  virtual KxIterBase<KxQAtomBase>* GetQAtoms() const;
  virtual KxIterBase<KxQBondBase>* GetQBonds(const KxUnaryPredicate<KxBondBase>& pred) const;
  virtual KxIterBase<KxQBondBase>* GetQBonds() const;

 protected:
  KxQMolBase() = default;
};

// The body of BuildQueryExprs, which a higher layer supplies. A later registration replaces an
// earlier one, which is returned; null withdraws it.
using KxQueryExprBuilder = bool (*)(KxQMolBase& query, unsigned atomOptions, unsigned bondOptions);
KxQueryExprBuilder KxRegisterQueryExprBuilder(KxQueryExprBuilder builder);

using KxQMolImpl = KxMolBaseImpl<KxQAtomTmplt<KxAtomBaseImpl>, KxQBondTmplt<KxBondBaseImpl>>;

template <class Part>
struct KxQMolTmpltId;
template <>
struct KxQMolTmpltId<KxQMolImpl> {
  static constexpr const char* text =
      "class KxChem::KxQMolTmplt<class KxChem::KxMolBaseImpl<class KxChem::KxQAtomTmplt<class "
      "KxChem::KxAtomBaseImpl>,class KxChem::KxQBondTmplt<class KxChem::KxBondBaseImpl> > >";
};

// The default molecule's storage over query atoms and bonds (pools of 32). Every molecule
// operation is the default molecule's; a query atom or bond deletes its expression when it is
// destroyed (Sweep of a deleted one, Clear, the molecule's destructor). Copy (the plain
// molecule copy) takes the graph but no expressions.
template <class Part>
class KxQMolTmplt final : public KxMolForwarder<KxQMolBase, Part> {
  using Forwarder = KxMolForwarder<KxQMolBase, Part>;

 public:
  using KxSelf = KxQMolTmplt;
  static constexpr const char* KxTypeText = KxQMolTmpltId<Part>::text;
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  KxQMolTmplt() = default;
  // src's generic data and graph, with coordinates and groups; every query atom's and bond's
  // source is the atom or bond of src it was copied from; no expressions.
  explicit KxQMolTmplt(const KxMolBase& src) : Forwarder(src) {}
  // The same, and copies of src's expressions.
  KxQMolTmplt(const KxQMolTmplt& src) : KxQMolTmplt(static_cast<const KxMolBase&>(src)) {
    CopyExprs(src);
  }
  KxQMolTmplt& operator=(const KxQMolTmplt& src) {
    CopyMol(src);
    return *this;
  }

  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId || KxQMolBase::IsA(id); }
  KxQMolTmplt* CreateCopy() const override { return new KxQMolTmplt(*this); }
  bool CopyMol(const KxQMolBase& src) override {
    const bool copied = this->Copy(src);
    CopyExprs(src);
    return copied && this->HasAtoms();
  }

  // Walks src's query atoms and this molecule's in step, giving each atom here a copy of its
  // counterpart's expression where that has one, then the same over the bonds; stops where
  // either side ends. True when this molecule has atoms.
  bool CopyExprs(const KxQMolBase& src);
};

template <class Part>
bool KxQMolTmplt<Part>::CopyExprs(const KxQMolBase& src) {
  using KxSystem::KxIter;
  {
    KxIter<KxQAtomBase> from(src.GetQAtoms());
    KxIter<KxQAtomBase> to(this->GetQAtoms());
    for (; from && to; ++from, ++to)
      if (const KxExprBase* expr = (*from)->GetExpr()) (*to)->SetExpr(*expr);
  }
  KxIter<KxQBondBase> from(src.GetQBonds());
  KxIter<KxQBondBase> to(this->GetQBonds());
  for (; from && to; ++from, ++to)
    if (const KxExprBase* expr = (*from)->GetExpr()) (*to)->SetExpr(*expr);
  return this->HasAtoms();
}

using KxDefaultQMol = KxQMolTmplt<KxQMolImpl>;

extern template class KxMolBaseImpl<KxQAtomTmplt<KxAtomBaseImpl>, KxQBondTmplt<KxBondBaseImpl>>;
extern template class KxMolForwarder<KxQMolBase, KxQMolImpl>;
extern template class KxQMolTmplt<KxQMolImpl>;

}  // namespace KxChem
