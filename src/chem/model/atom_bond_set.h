// A set of one molecule's atoms and bonds in insertion order, without duplicates.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "chem/model/mol_base.h"
#include "system/role_set.h"

namespace KxChem {

// Members are not owned. A member must be non-null, not deleted, of the set's molecule and not
// yet present; the set's molecule is derived from its first live atom (or bond).
class KxAtomBondSet : public KxSystem::KxRoleSet {
 public:
  KxAtomBondSet() = default;
  // With a map (indexed by the source member's index) each member is replaced by its map entry
  // and added under the membership rules; without one the members are copied as they are.
  KxAtomBondSet(const KxAtomBondSet& src, KxAtomBase* const* atomMap = nullptr,
                KxBondBase* const* bondMap = nullptr);
  // Takes both iterators (either may be null), adds every item from the first one on, and
  // deletes them.
  KxAtomBondSet(KxIterBase<KxAtomBase>* atoms, KxIterBase<KxBondBase>* bonds);
  KxAtomBondSet& operator=(const KxAtomBondSet& other);
  ~KxAtomBondSet() override;

  virtual KxAtomBondSet* CreateCopy() const;
  virtual void Clear();
  virtual void ClearAtomsBonds();
  virtual void ClearAtoms();
  virtual void ClearBonds();

  bool AddAtom(KxAtomBase* atom);
  bool AddBond(KxBondBase* bond);
  bool AddAtoms(const std::vector<KxAtomBase*>& atoms);
  bool AddBonds(const std::vector<KxBondBase*>& bonds);
  bool RemoveAtom(const KxAtomBase* atom);
  bool RemoveBond(const KxBondBase* bond);
  // Removes the other set's members; refused with a warning for a set of another molecule.
  bool Remove(const KxAtomBondSet& other);
  // Drops null and deleted members, keeping the order.
  bool Sweep();

  bool HasAtom(const KxAtomBase* atom) const { return m_atoms.Contains(atom); }
  bool HasBond(const KxBondBase* bond) const { return m_bonds.Contains(bond); }
  unsigned NumAtoms() const { return static_cast<unsigned>(m_atoms.items.size()); }
  unsigned NumBonds() const { return static_cast<unsigned>(m_bonds.items.size()); }
  unsigned NumAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const;
  unsigned NumBonds(const KxUnaryPredicate<KxBondBase>& pred) const;
  bool IsEmpty() const { return m_atoms.items.empty() && m_bonds.items.empty(); }

  // New iterators over the live members in order (deleted ones included); the caller owns them.
  KxIterBase<KxAtomBase>* GetAtoms() const;
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const;
  KxIterBase<KxBondBase>* GetBonds() const;
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const;

  KxMolBase* GetParent() const;

  const std::vector<KxAtomBase*>& GetAtomVector() const { return m_atoms.items; }
  const std::vector<KxBondBase*>& GetBondVector() const { return m_bonds.items; }

 private:
  // The members and, once the list is long, a hash index so that adding many members does not
  // cost a scan of the list per member.
  template <class T>
  struct Members {
    std::vector<T*> items;
    mutable std::unique_ptr<std::unordered_set<const T*>> index;

    Members() = default;
    Members(const Members& other) : items(other.items) {}
    Members& operator=(const Members& other) {
      items = other.items;
      index.reset();
      return *this;
    }
    bool Contains(const T* x) const;
    void Push(T* x) {
      items.push_back(x);
      if (index) index->insert(x);
    }
    bool Erase(const T* x);
    void Clear() {
      items.clear();
      index.reset();
    }
    void DropDead();
  };

  bool Accepts(const KxAtomBase* atom) const;
  bool Accepts(const KxBondBase* bond) const;

  Members<KxAtomBase> m_atoms;
  Members<KxBondBase> m_bonds;
};

}  // namespace KxChem
