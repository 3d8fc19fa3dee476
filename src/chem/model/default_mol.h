// The default graph molecule: the molecule interface over pooled default atoms and bonds.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "chem/model/default_atom.h"
#include "chem/model/default_bond.h"
#include "chem/model/mol_base_impl.h"

namespace KxChem {

using KxDefaultMolImpl = KxMolBaseImpl<KxAtomTmplt<KxAtomBaseImpl>, KxBondTmplt<KxBondBaseImpl>>;

// Type-name text of each molecule template instance, the source of its class id.
template <class Part>
struct KxMolTmpltId;
// The primary template has no definition, so a new storage part needs its own specialization
// before KxMolTmplt can be used with it.
template <>
struct KxMolTmpltId<KxDefaultMolImpl> {
  // The class id is a hash of this text, so every character counts, even the spaces between the
  // closing brackets. Changing one changes the id that IsA and GetClassId answer with.
  static constexpr const char* text =
      "class KxChem::KxMolTmplt<class KxChem::KxMolBaseImpl<class KxChem::KxAtomTmplt<class "
      "KxChem::KxAtomBaseImpl>,class KxChem::KxBondTmplt<class KxChem::KxBondBaseImpl> > >";
};

// The molecule interface answered by a storage part: the forwarding that the default molecule
// and the query molecule share. Base is KxMolBase or an interface derived from it.
template <class Base, class Part>
class KxMolForwarder : public Base {
 public:
  // The part holds a pointer back to its molecule, so copying goes through the protected
  // constructors, which build a new part around the new object.
  KxMolForwarder(const KxMolForwarder&) = delete;
  KxMolForwarder& operator=(const KxMolForwarder&) = delete;

  void Clear() override {
    m_part.ClearStorage();
    // Drops the generic data after the atoms and bonds. The qualified name calls the base version
    // directly; an unqualified call would come back to this override.
    this->KxBase::Clear();
  }
  // The two flags ask for coordinates and groups, as in the copying constructor below.
  bool Copy(const KxMolBase& src) override { return m_part.Copy(src, true, true); }
  bool Compress() override { return m_part.Compress(); }
  bool UnCompress() override { return m_part.UnCompress(); }
  unsigned NumAtoms() const override { return m_part.NumAtoms(); }
  unsigned NumBonds() const override { return m_part.NumBonds(); }
  unsigned Count(unsigned kind) const override { return m_part.Count(kind); }
  bool HasAtoms() const override { return m_part.HasAtoms(); }
  // Narrowed before it reaches the part, so GetEnergy gives back float precision: 0.1 returns as
  // about 0.100000001.
  bool SetEnergy(double energy) override { return m_part.SetEnergy(static_cast<float>(energy)); }
  bool SetEnergy(float energy) override { return m_part.SetEnergy(energy); }
  // The length is passed along, so zero characters inside the string reach the part; the overload
  // below stops at the first one.
  bool SetTitle(const std::string& title) override { return m_part.SetTitle(title.data(), title.size()); }
  bool SetTitle(const char* title) override {
    // A null title is handed on with length 0, because strlen must not be called on null.
    return m_part.SetTitle(title, title ? std::strlen(title) : 0);
  }
  bool SetCoords(const long double* xyz) override { return m_part.SetCoords(xyz); }
  bool SetCoords(const double* xyz) override { return m_part.SetCoords(xyz); }
  bool SetCoords(const float* xyz) override { return m_part.SetCoords(xyz); }
  bool SetCoords(const KxHalfFloat* xyz) override { return m_part.SetCoords(xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const long double* xyz) override {
    return m_part.SetAtomCoords(atom, xyz);
  }
  bool SetAtomCoords(const KxAtomBase* atom, const double* xyz) override {
    return m_part.SetAtomCoords(atom, xyz);
  }
  bool SetAtomCoords(const KxAtomBase* atom, const float* xyz) override {
    return m_part.SetAtomCoords(atom, xyz);
  }
  bool SetAtomCoords(const KxAtomBase* atom, const KxHalfFloat* xyz) override {
    return m_part.SetAtomCoords(atom, xyz);
  }
  bool ClearCoords() override { return m_part.ClearCoords(); }
  double GetEnergy() const override { return m_part.GetEnergy(); }
  unsigned GetMaxAtomIdx() const override { return m_part.GetMaxAtomIdx(); }
  unsigned GetMaxBondIdx() const override { return m_part.GetMaxBondIdx(); }
  const char* GetTitle() const override { return m_part.GetTitle(); }
  KxAtomBase* GetAtom(const KxUnaryPredicate<KxAtomBase>& pred) const override {
    return m_part.GetAtom(pred);
  }
  KxBondBase* GetBond(const KxAtomBase* a, const KxAtomBase* b) const override {
    return m_part.GetBond(a, b);
  }
  KxBondBase* GetBond(const KxUnaryPredicate<KxBondBase>& pred) const override {
    return m_part.GetBond(pred);
  }
  bool GetCoords(long double* xyz) const override { return m_part.GetCoords(xyz); }
  bool GetCoords(double* xyz) const override { return m_part.GetCoords(xyz); }
  bool GetCoords(float* xyz) const override { return m_part.GetCoords(xyz); }
  bool GetCoords(KxHalfFloat* xyz) const override { return m_part.GetCoords(xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, long double* xyz) const override {
    return m_part.GetAtomCoords(atom, xyz);
  }
  bool GetAtomCoords(const KxAtomBase* atom, double* xyz) const override {
    return m_part.GetAtomCoords(atom, xyz);
  }
  bool GetAtomCoords(const KxAtomBase* atom, float* xyz) const override {
    return m_part.GetAtomCoords(atom, xyz);
  }
  bool GetAtomCoords(const KxAtomBase* atom, KxHalfFloat* xyz) const override {
    return m_part.GetAtomCoords(atom, xyz);
  }
  KxAtomBase* NewAtom(const KxAtomBase& src) override { return m_part.NewAtom(src); }
  KxAtomBase* NewAtom(unsigned atomicNum) override { return m_part.NewAtom(atomicNum); }
  void ReserveAtoms(unsigned count) override { m_part.ReserveAtoms(count); }
  // Either end may be null; the bond's SetBgn or SetEnd can fill it later, once.
  KxBondBase* NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order) override {
    return m_part.NewBond(bgn, end, order);
  }
  bool DeleteAtom(KxAtomBase* atom) override { return m_part.DeleteAtom(atom); }
  bool DeleteBond(KxBondBase* bond) override { return m_part.DeleteBond(bond); }
  // A null pointer gives false, so false does not prove that there is a bond. The answer comes
  // from the bond itself, without a check that it belongs to this molecule.
  bool IsDeleted(const KxBondBase* bond) const override { return bond && bond->IsDeleted(); }
  bool IsDeleted(const KxAtomBase* atom) const override { return atom && atom->IsDeleted(); }
  // Until this runs, a deleted bond can remain in the stored lists of its atoms, where the degree
  // and the iterators pass over it.
  bool Sweep() override { return m_part.Sweep(); }
  bool OrderAtoms(const std::vector<KxAtomBase*>& order) override { return m_part.OrderAtoms(order); }
  bool OrderBonds(const std::vector<KxBondBase*>& order) override { return m_part.OrderBonds(order); }
  // Returns a bare iterator pointer, which callers wrap in KxIter to walk the atoms.
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const override {
    return m_part.GetAtoms(pred);
  }
  KxIterBase<KxAtomBase>* GetAtoms() const override { return m_part.GetAtoms(); }
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const override {
    return m_part.GetBonds(pred);
  }
  KxIterBase<KxBondBase>* GetBonds() const override { return m_part.GetBonds(); }
  bool SetDimension(unsigned dim) override { return m_part.SetDimension(dim); }
  unsigned GetDimension() const override { return m_part.GetDimension(); }
  bool IsPerceived(unsigned bits) const override { return m_part.IsPerceived(bits); }
  // The bits form a mask, so one call can set or clear several flags; a bond clears the stereo
  // flags this way when it gains an end.
  bool SetPerceived(unsigned bits, bool value) override { return m_part.SetPerceived(bits, value); }
  void ResetPerceived() override { m_part.ResetPerceived(); }
  uint64_t GetChangeStamp() const override { return m_part.GetChangeStamp(); }
  // Part of the interface because changes also start outside the molecule: a bond calls it when
  // SetOrder gives it a different order.
  void NoteChange() override { m_part.NoteChange(); }
  bool DeferAtomDataWrite(std::function<void()> write) override {
    return m_part.DeferAtomDataWrite(std::move(write));
  }

  // The storage, for copies that need the atom and bond maps.
  Part& GetPart() { return m_part; }
  const Part& GetPart() const { return m_part; }

 protected:
  // The part gets this pointer while the object is still being built. A virtual call made through
  // it from these constructors ends at this class and does not reach overrides in KxMolTmplt, such
  // as GetClassId.
  KxMolForwarder() : m_part(this) {}
  // The copy engine from src with coordinates and groups; generic data come along.
  explicit KxMolForwarder(const KxMolBase& src) : m_part(this) {
    // Generic data belong to the base and are assigned separately from the part. The operator has
    // to be named, because this class deletes its own.
    this->KxBase::operator=(src);
    m_part.Copy(src, true, true);
  }
  // A copy of a molecule of the same class, through its part, which may hold more than the
  // molecule interface shows (a compact form).
  KxMolForwarder(const KxMolForwarder& src, const Part& srcPart) : m_part(this) {
    this->KxBase::operator=(src);
    m_part.CopyPart(srcPart);
  }

  Part m_part;
};

// The concrete molecule: it adds the class id, IsA and copying to the forwarder, which does the
// rest through the part.
template <class Part>
class KxMolTmplt final : public KxMolForwarder<KxMolBase, Part> {
  using Forwarder = KxMolForwarder<KxMolBase, Part>;

 public:
  using KxSelf = KxMolTmplt;
  static constexpr const char* KxTypeText = KxMolTmpltId<Part>::text;
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  KxMolTmplt() = default;
  // The static type of the argument decides the path. A molecule seen as KxMolBase comes here and
  // is copied through the interface, even if it is a KxMolTmplt underneath; one seen as KxMolTmplt
  // takes the next constructor and is copied part to part.
  explicit KxMolTmplt(const KxMolBase& src) : Forwarder(src) {}
  KxMolTmplt(const KxMolTmplt& src) : Forwarder(src, src.m_part) {}
  // Assignment uses Copy, the interface path, and not the CopyPart of the copy constructor.
  KxMolTmplt& operator=(const KxMolTmplt& src) {
    this->Copy(src);
    return *this;
  }

  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId || KxMolBase::IsA(id); }
  // The caller owns the result. The argument has the concrete type, so the part-to-part
  // constructor is chosen and a compact form can be carried over.
  KxMolBase* CreateMolCopy() const override { return new KxMolTmplt(*this); }
};

using KxDefaultMol = KxMolTmplt<KxDefaultMolImpl>;

// Keeps files that include this header from instantiating these templates again. Each line needs
// its matching definition in default_mol.cpp, or linking fails.
extern template class KxMolBaseImpl<KxAtomTmplt<KxAtomBaseImpl>, KxBondTmplt<KxBondBaseImpl>>;
extern template class KxMolForwarder<KxMolBase, KxDefaultMolImpl>;
extern template class KxMolTmplt<KxDefaultMolImpl>;

}  // namespace KxChem
