// One match of a substructure search: which target atom and bond each pattern atom and bond
// stands on, with iterators over the pairs and over either side.
#pragma once

#include <vector>

#include "system/cell_alloc.h"
#include "system/deref_iters.h"
#include "system/iter_base.h"
#include "system/role_set.h"
#include "system/unary_function.h"

namespace KxChem {

class KxAtomBase;
class KxBondBase;

using KxSystem::KxIterBase;

// A pattern item and the target item it is matched to; neither is owned.
template <class T>
struct KxMatchPair {
  T* pattern = nullptr;
  T* target = nullptr;
};

// The pattern (target) side of a pair, for the mapping iterators.
template <class T>
class MatchConvertP : public KxSystem::KxUnaryFunction<KxMatchPair<T>*, T*> {
 public:
  T* operator()(KxMatchPair<T>* const& pair) const override { return pair->pattern; }
  MatchConvertP* CreateCopy() const override { return new MatchConvertP; }
};

template <class T>
class MatchConvertT : public KxSystem::KxUnaryFunction<KxMatchPair<T>*, T*> {
 public:
  T* operator()(KxMatchPair<T>* const& pair) const override { return pair->target; }
  MatchConvertT* CreateCopy() const override { return new MatchConvertT; }
};

using KxAtomPairs = std::vector<KxMatchPair<KxAtomBase>>;
using KxBondPairs = std::vector<KxMatchPair<KxBondBase>>;

// A match refers to the pattern of its search and to the target: it means something only while
// both live. Every iterator it hands out is new and belongs to the caller; the pair iterators
// read the match's own lists, so they must not outlive the match.
class KxMatchBase {
 public:
  virtual ~KxMatchBase() = default;
  // Removes the roles and empties both pair lists.
  virtual void Clear() = 0;
  // Holds an atom pair or a bond pair.
  virtual bool IsValid() const = 0;
  virtual unsigned NumAtoms() const = 0;
  virtual unsigned NumBonds() const = 0;
  // Atom pairs in the pattern's atom order, bond pairs in its bond order.
  virtual KxIterBase<KxMatchPair<KxAtomBase>>* GetAtoms() const = 0;
  virtual KxIterBase<KxMatchPair<KxBondBase>>* GetBonds() const = 0;
  virtual KxIterBase<KxAtomBase>* GetPatternAtoms() const = 0;
  virtual KxIterBase<KxBondBase>* GetPatternBonds() const = 0;
  virtual KxIterBase<KxAtomBase>* GetTargetAtoms() const = 0;
  virtual KxIterBase<KxBondBase>* GetTargetBonds() const = 0;
  virtual KxMatchBase* CreateCopy() const = 0;
};

// The two owned pair lists of a match; either may be absent.
struct KxMatchPairLists {
  KX_CELL_ALLOCATED(KxMatchPairLists, 16)
  KxMatchPairLists(KxAtomPairs* a, KxBondPairs* b) : atoms(a), bonds(b) {}
  ~KxMatchPairLists() {
    delete atoms;
    delete bonds;
  }
  KxMatchPairLists(const KxMatchPairLists&) = delete;
  KxMatchPairLists& operator=(const KxMatchPairLists&) = delete;
  KxAtomPairs* atoms;
  KxBondPairs* bonds;
};

class KxMatch final : public KxMatchBase, public KxSystem::KxRoleSet {
  KX_CELL_ALLOCATED(KxMatch, 32)
 public:
  // Takes both lists (either may be null).
  KxMatch(KxAtomPairs* atoms, KxBondPairs* bonds);
  KxMatch(const KxMatch&) = delete;
  KxMatch& operator=(const KxMatch&) = delete;
  ~KxMatch() override;

  void Clear() override;
  bool IsValid() const override { return NumAtoms() != 0 || NumBonds() != 0; }
  unsigned NumAtoms() const override;
  unsigned NumBonds() const override;
  KxIterBase<KxMatchPair<KxAtomBase>>* GetAtoms() const override;
  KxIterBase<KxMatchPair<KxBondBase>>* GetBonds() const override;
  KxIterBase<KxAtomBase>* GetPatternAtoms() const override;
  KxIterBase<KxBondBase>* GetPatternBonds() const override;
  KxIterBase<KxAtomBase>* GetTargetAtoms() const override;
  KxIterBase<KxBondBase>* GetTargetBonds() const override;
  // The roles, and a pair list only for a kind of which this match has a pair.
  KxMatchBase* CreateCopy() const override;

 private:
  KxMatchPairLists* m_lists;
};

}  // namespace KxChem
