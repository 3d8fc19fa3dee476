// Groups: typed sets of one molecule's atoms and bonds, kept on the molecule.
#pragma once

#include <memory>
#include <vector>

#include "chem/model/atom_bond_set.h"
#include "chem/model/mol_base.h"

namespace KxChem {

// The interface through which molecules, predicates and copies handle a group. A group refers to
// its atoms and bonds without owning them. As a KxBase it also carries generic data, and the mark
// set by deleting a group is kept there.
class KxGroupBase : public KxBase {
 public:
  using KxSelf = KxGroupBase;
  static constexpr const char* KxTypeText = "class KxChem::KxGroupBase";
  // The id is a hash of the type text, so changing the text changes what IsA answers to.
  static constexpr std::uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  ~KxGroupBase() override = default;
  void Clear() override = 0;
  bool IsA(std::uint64_t id) const override { return id == KxClassId || KxBase::IsA(id); }
  KxBase* CreateCopy() const override = 0;
  virtual void SetGroupType(int type) = 0;
  virtual int GetGroupType() const = 0;
  virtual KxMolBase* GetParent() const = 0;
  // Undeleted members.
  virtual unsigned NumAtoms() const = 0;
  virtual unsigned NumBonds() const = 0;
  // Judged by undeleted members only, so it can be true while HasAtom still finds a deleted one.
  virtual bool IsEmpty() const = 0;
  // Membership, deleted members included.
  virtual bool HasAtom(const KxAtomBase* atom) const = 0;
  virtual bool HasBond(const KxBondBase* bond) const = 0;
  // The add calls give false for null and for members of another molecule.
  virtual bool AddAtom(KxAtomBase* atom) = 0;
  virtual bool AddBond(KxBondBase* bond) = 0;
  virtual bool RemoveAtom(const KxAtomBase* atom) = 0;
  virtual bool RemoveBond(const KxBondBase* bond) = 0;
  // New iterators over the undeleted members; the caller owns them.
  virtual KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const = 0;
  virtual KxIterBase<KxAtomBase>* GetAtoms() const = 0;
  virtual KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const = 0;
  virtual KxIterBase<KxBondBase>* GetBonds() const = 0;
  // The members as stored (deleted ones included); false, with the set cleared, when empty.
  virtual bool GetAtomBondSet(KxAtomBondSet& set) const = 0;
  // Removes deleted members from storage; it has to run while those atoms and bonds still exist.
  virtual bool Sweep() = 0;
  // Marked deleted, or without an undeleted member.
  virtual bool IsDeleted() const = 0;
};

class KxGroupImpl : public KxGroupBase {
  KX_CLASS_IDENTITY(KxGroupImpl, KxGroupBase, "KxChem::KxGroupImpl")
 public:
  // Null, deleted, duplicate and foreign members are dropped silently.
  KxGroupImpl(KxMolBase* parent, int type, const std::vector<KxAtomBase*>& atoms);
  KxGroupImpl(KxMolBase* parent, int type, const std::vector<KxAtomBase*>& atoms,
              const std::vector<KxBondBase*>& bonds);
  KxGroupImpl(KxMolBase* parent, int type, const std::vector<KxBondBase*>& bonds);
  KxGroupImpl(const KxGroupImpl& other) = default;
  // Without assignment the parent and members cannot be swapped by accident. KxCopyGroups assigns
  // through the KxBase part instead, which carries over the generic data alone.
  KxGroupImpl& operator=(const KxGroupImpl&) = delete;
  ~KxGroupImpl() override = default;

  void Clear() override;
  // The copy keeps the same parent pointer, so it is still a group of the same molecule and is no
  // way to move a group to another one.
  KxBase* CreateCopy() const override { return new KxGroupImpl(*this); }
  void SetGroupType(int type) override { m_type = type; }
  int GetGroupType() const override { return m_type; }
  KxMolBase* GetParent() const override { return m_parent; }
  unsigned NumAtoms() const override;
  unsigned NumBonds() const override;
  // A group of bonds alone is not empty, nor is one of atoms alone.
  bool IsEmpty() const override { return NumAtoms() == 0 && NumBonds() == 0; }
  bool HasAtom(const KxAtomBase* atom) const override { return m_members.HasAtom(atom); }
  bool HasBond(const KxBondBase* bond) const override { return m_members.HasBond(bond); }
  bool AddAtom(KxAtomBase* atom) override {
    // The null test must come first because the parent is read from the atom. A group without a
    // parent skips the ownership test and leaves the decision to the member set.
    return atom && (!m_parent || atom->GetParent() == m_parent) && m_members.AddAtom(atom);
  }
  bool AddBond(KxBondBase* bond) override {
    return bond && (!m_parent || bond->GetParent() == m_parent) && m_members.AddBond(bond);
  }
  bool RemoveAtom(const KxAtomBase* atom) override { return m_members.RemoveAtom(atom); }
  bool RemoveBond(const KxBondBase* bond) override { return m_members.RemoveBond(bond); }
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const override;
  KxIterBase<KxAtomBase>* GetAtoms() const override;
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const override;
  KxIterBase<KxBondBase>* GetBonds() const override;
  bool GetAtomBondSet(KxAtomBondSet& set) const override;
  bool Sweep() override { return m_members.Sweep(); }
  bool IsDeleted() const override;

 private:
  // Set at construction and not changed afterwards, not even by Clear. It is not owned, and this
  // class only compares it and hands it out.
  KxMolBase* m_parent;
  // Any int is stored unchecked; values outside 0 to 5 simply have the name "".
  int m_type;
  // May hold deleted members until Sweep runs.
  KxAtomBondSet m_members;
};

// Group type ids and their names: 0 "", 1 "abs", 2 "or", 3 "and", 4 "comp", 5 "user".
int KxGroupTypeFromName(const char* name);
const char* KxGroupTypeName(int type);

}  // namespace KxChem
