// The Cartesian conformer: x, y, z per atom index in float, double, long double or half precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/conf_geometry.h"
#include "chem/model/coord_convert.h"
#include "chem/model/group_list.h"
#include "chem/model/mcmol_base.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

// Counted in bytes; longer titles are cut to this length, not refused.
constexpr size_t KxMaxConfTitleLength = 4091;

// Atom slots for an owner of n atoms: headroom of 32 for small molecules, half again for larger.
inline uint64_t KxConfCapacity(uint64_t n) { return n < 64 ? n + 32 : n + n / 2; }

// The fields of a Cartesian conformer.
template <class T, unsigned D>
struct KxConfCartImpl {
  using Stored = typename KxStoredCoord<T>::type;

  // Not owned. The methods that forward graph calls dereference it without a check, so it must be
  // set before they are used.
  KxMCMolBase* owner = nullptr;
  KxConfBase* self = nullptr;
  int idx = 0;
  // Slot i starts at element D * i and belongs to the atom with index i, deleted atoms included.
  // Growing or reordering replaces the array, so raw pointers into it go stale.
  std::unique_ptr<Stored[]> coords;
  uint32_t capacity = 0;
  bool deleted = false;
  // Kept as float although the interface takes and returns double: 0.1 comes back as
  // 0.10000000149.
  float energy = 0;
  int dim = 0;

  // An upper bound for atom indices, not the atom count: deleting an atom does not lower it before
  // a sweep.
  unsigned MaxAtomIdx() const { return owner ? owner->GetMaxAtomIdx() : 0; }
  // Fresh zero-filled storage for the owner's current atoms.
  void Allocate() {
    // For 0, 63, 64 and 100 atoms this gives 32, 95, 96 and 150 slots.
    const uint64_t cap = KxConfCapacity(MaxAtomIdx());
    coords.reset(new Stored[D * cap]());
    capacity = static_cast<uint32_t>(cap);
  }
  // Keeps the stored values and makes room up to the owner's GetMaxAtomIdx.
  void Grow() {
    const unsigned n = MaxAtomIdx();
    // A missing array counts as too small, so even an owner without atoms gets storage. With 32
    // slots the 33rd atom leads to 33 + 32 = 65, and later atoms up to the 65th need no new array.
    if (capacity >= n && coords) return;
    const uint64_t cap = KxConfCapacity(n);
    std::unique_ptr<Stored[]> grown(new Stored[D * cap]());
    // Copied before the move below, which frees the old array. The slots behind the copied ones
    // stay zero.
    if (coords) std::copy(coords.get(), coords.get() + D * size_t(capacity), grown.get());
    coords = std::move(grown);
    capacity = static_cast<uint32_t>(cap);
  }
  // No bounds check: callers compare the index with capacity first. size_t keeps D * atomIdx from
  // wrapping at 32 bits.
  Stored* At(unsigned atomIdx) { return coords.get() + D * size_t(atomIdx); }
  const Stored* At(unsigned atomIdx) const { return coords.get() + D * size_t(atomIdx); }
};

// The primary template has no definition, so a storage type without its own text below does not
// compile.
template <class T>
struct KxConfTypeText;
template <>
struct KxConfTypeText<float> {
  static constexpr const char* text =
      "class KxChem::KxConfTmplt<float,3,class KxChem::KxConfCartImpl<float,3> >";
};
template <>
struct KxConfTypeText<double> {
  static constexpr const char* text =
      "class KxChem::KxConfTmplt<double,3,class KxChem::KxConfCartImpl<double,3> >";
};
template <>
struct KxConfTypeText<long double> {
  static constexpr const char* text =
      "class KxChem::KxConfTmplt<long double,3,class KxChem::KxConfCartImpl<long double,3> >";
};
template <>
struct KxConfTypeText<KxHalfFloat> {
  static constexpr const char* text =
      "class KxChem::KxConfTmplt<class KxPlatform::KxHalfFloat,3,class "
      "KxChem::KxConfCartImpl<class KxPlatform::KxHalfFloat,3> >";
};

// Skips conformers marked deleted.
template <class T, unsigned D>
class NotDeletedConf : public KxUnaryPredicate<KxConfBase> {
 public:
  bool operator()(const KxConfBase& conf) const override { return !conf.IsDeleted(); }
  NotDeletedConf* CreateCopy() const override { return new NotDeletedConf; }
};

// One conformer of a multi-conformer molecule, itself usable as a molecule. Atoms, bonds and
// perception belong to the owner and calls about them are forwarded there, so a graph change made
// through one conformer is seen by the others of that owner. Coordinates, energy, dimension, title
// and the deleted mark are its own. Store, StoreAtom and the copy methods make room before
// writing, because the owner may have gained atoms since; Load and LoadAtom are const, cannot grow
// the array and give zeros for absent slots.
template <class T, unsigned D, class CartImpl>
class KxConfTmplt final : public KxConfBase {
 public:
  using KxSelf = KxConfTmplt;
  using Stored = typename CartImpl::Stored;
  static constexpr const char* KxTypeText = KxConfTypeText<T>::text;
  // Hash of the text above, so changing a single character of the text changes the class identity
  // that IsA compares.
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);
  // 1 float, 2 double, 3 long double, 4 half.
  static constexpr int KxStorageKind = std::is_same_v<T, float> ? 1
                                       : std::is_same_v<T, double> ? 2
                                       : std::is_same_v<T, long double> ? 3
                                                                        : 4;

  // The owner is bound first because Allocate sizes the array from it. The dimension stays 0,
  // unlike in the array constructor below.
  explicit KxConfTmplt(KxMCMolBase* owner) {
    Bind(owner);
    cart_.Allocate();
  }
  // xyz must hold D values for every index below the owner's GetMaxAtomIdx, in index order. A null
  // xyz leaves the zeros but still sets the dimension to 3.
  template <class U>
  KxConfTmplt(KxMCMolBase* owner, const U* xyz) {
    Bind(owner);
    cart_.Allocate();
    if (xyz) KxConvertCoords(cart_.coords.get(), xyz, D * size_t(cart_.MaxAtomIdx()));
    cart_.dim = 3;
  }
  // Atoms are paired by position, not index, and the molecule's title becomes the conformer's own.
  KxConfTmplt(KxMCMolBase* owner, const KxMolBase& mol) : KxConfBase() {
    Bind(owner);
    KxBase::operator=(mol);
    cart_.Allocate();
    cart_.energy = static_cast<float>(mol.GetEnergy());
    cart_.dim = static_cast<int>(mol.GetDimension());
    CopyAtomByAtom(mol);
    SetTitle(mol.GetTitle());
  }
  // Carries the deleted mark over; the two constructors below do not, so a variant made from a
  // deleted conformer starts out undeleted.
  KxConfTmplt(KxMCMolBase* owner, const KxConfBase& src) : KxConfBase() {
    Bind(owner);
    CopyConformer(src);
    cart_.deleted = src.IsDeleted();
  }
  // Torsions are applied in list order, each on the coordinates the earlier ones left. A refused
  // torsion is passed over and the rest still apply.
  KxConfTmplt(KxMCMolBase* owner, const KxConfBase& src, const std::vector<KxTorsion>& torsions) : KxConfBase() {
    Bind(owner);
    CopyConformer(src);
    for (const KxTorsion& t : torsions) SetTorsion(t);
  }
  KxConfTmplt(KxMCMolBase* owner, const KxConfBase& src, const KxTrans& trans) : KxConfBase() {
    Bind(owner);
    CopyConformer(src);
    Transform(trans);
  }
  KxConfTmplt(const KxConfTmplt&) = delete;
  KxConfTmplt& operator=(const KxConfTmplt&) = delete;
  ~KxConfTmplt() override = default;

  // The molecule's operations.
  void Clear() override {
    // The graph is shared, so this empties it for the owner's other conformers too.
    cart_.owner->ClearGraph();
    KxBase::Clear();
    ZeroCoords();
    cart_.energy = 0;
    cart_.dim = 0;
  }
  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId || KxConfBase::IsA(id); }
  KxConfBase* CreateCopy() const override { return new KxConfTmplt(cart_.owner, *this); }
  bool Copy(const KxMolBase& src) override {
    // Compares index ranges, not atom counts: 5 atoms and the same 5 with one deleted both pass,
    // and CopyAtomByAtom then only warns.
    if (cart_.MaxAtomIdx() != src.GetMaxAtomIdx()) {
      KxSystem::KxWarning("Incompatible conformer size");
      return false;
    }
    if (&src == this) return true;
    CopyData(src);
    CopyAtomByAtom(src);
    // GetTitle of a conformer can fall back to its molecule's title, which is then stored here as
    // an own title.
    SetTitle(src.GetTitle());
    cart_.energy = static_cast<float>(src.GetEnergy());
    cart_.dim = static_cast<int>(src.GetDimension());
    return true;
  }
  bool Compress() override { return false; }
  bool UnCompress() override { return false; }
  unsigned NumAtoms() const override { return Owner().NumAtoms(); }
  unsigned NumBonds() const override { return Owner().NumBonds(); }
  unsigned Count(unsigned kind) const override { return Owner().Count(kind); }
  bool HasAtoms() const override { return Owner().HasAtoms(); }
  bool SetEnergy(double energy) override { return SetEnergy(static_cast<float>(energy)); }
  bool SetEnergy(float energy) override {
    cart_.energy = energy;
    return true;
  }
  bool SetTitle(const std::string& title) override { return StoreTitle(title.data(), title.size()); }
  bool SetTitle(const char* title) override { return StoreTitle(title, title ? std::strlen(title) : 0); }
  bool SetCoords(const long double* xyz) override { return Store(xyz); }
  bool SetCoords(const double* xyz) override { return Store(xyz); }
  bool SetCoords(const float* xyz) override { return Store(xyz); }
  bool SetCoords(const KxHalfFloat* xyz) override { return Store(xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const long double* xyz) override { return StoreAtom(atom, xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const double* xyz) override { return StoreAtom(atom, xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const float* xyz) override { return StoreAtom(atom, xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const KxHalfFloat* xyz) override { return StoreAtom(atom, xyz); }
  bool ClearCoords() override {
    cart_.dim = 0;
    ZeroCoords();
    return true;
  }
  double GetEnergy() const override { return cart_.energy; }
  unsigned GetMaxAtomIdx() const override { return Owner().GetMaxAtomIdx(); }
  unsigned GetMaxBondIdx() const override { return Owner().GetMaxBondIdx(); }
  const char* GetTitle() const override {
    if (HasTitle()) return GetData<std::string>(KxGetConfTitleTag()).c_str();
    return Owner().GetMCMolTitle();
  }
  KxAtomBase* GetAtom(const KxUnaryPredicate<KxAtomBase>& pred) const override { return Owner().GetAtom(pred); }
  KxBondBase* GetBond(const KxAtomBase* a, const KxAtomBase* b) const override { return Owner().GetBond(a, b); }
  KxBondBase* GetBond(const KxUnaryPredicate<KxBondBase>& pred) const override { return Owner().GetBond(pred); }
  bool GetCoords(long double* xyz) const override { return Load(xyz); }
  bool GetCoords(double* xyz) const override { return Load(xyz); }
  bool GetCoords(float* xyz) const override { return Load(xyz); }
  bool GetCoords(KxHalfFloat* xyz) const override { return Load(xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, long double* xyz) const override { return LoadAtom(atom, xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, double* xyz) const override { return LoadAtom(atom, xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, float* xyz) const override { return LoadAtom(atom, xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, KxHalfFloat* xyz) const override { return LoadAtom(atom, xyz); }
  KxAtomBase* NewAtom(const KxAtomBase& src) override { return cart_.owner->NewAtom(src); }
  KxAtomBase* NewAtom(unsigned atomicNum) override { return cart_.owner->NewAtom(atomicNum); }
  KxBondBase* NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order) override {
    return cart_.owner->NewBond(bgn, end, order);
  }
  bool DeleteAtom(KxAtomBase* atom) override { return cart_.owner->DeleteAtom(atom); }
  bool DeleteBond(KxBondBase* bond) override { return cart_.owner->DeleteBond(bond); }
  bool IsDeleted(const KxBondBase* bond) const override { return Owner().IsDeleted(bond); }
  bool IsDeleted(const KxAtomBase* atom) const override { return Owner().IsDeleted(atom); }
  // The groups first, while the owner's deleted members they may hold still exist.
  bool Sweep() override {
    KxSweepGroups(*this);
    return cart_.owner->Sweep();
  }
  bool OrderAtoms(const std::vector<KxAtomBase*>& order) override { return cart_.owner->OrderAtoms(order); }
  bool OrderBonds(const std::vector<KxBondBase*>& order) override { return cart_.owner->OrderBonds(order); }
  bool SetRxn(bool rxn) override { return cart_.owner->SetRxn(rxn); }
  bool IsRxn() const override { return Owner().IsRxn(); }
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const override {
    return Owner().GetAtoms(pred);
  }
  KxIterBase<KxAtomBase>* GetAtoms() const override { return Owner().GetAtoms(); }
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const override {
    return Owner().GetBonds(pred);
  }
  KxIterBase<KxBondBase>* GetBonds() const override { return Owner().GetBonds(); }
  bool SetDimension(unsigned dim) override {
    cart_.dim = static_cast<int>(dim);
    return true;
  }
  unsigned GetDimension() const override { return static_cast<unsigned>(cart_.dim); }
  bool IsPerceived(unsigned bits) const override { return Owner().IsPerceived(bits); }
  bool SetPerceived(unsigned bits, bool value) override { return cart_.owner->SetPerceived(bits, value); }
  void ResetPerceived() override { cart_.owner->ResetPerceived(); }
  uint64_t GetChangeStamp() const override { return Owner().GetChangeStamp(); }
  void NoteChange() override { cart_.owner->NoteChange(); }

  // The conformer's own operations.
  bool Copy(const KxConfBase& src) override {
    // Slots are copied by index here, so both index ranges must be equal; the owners may differ.
    if (!src.GetMCMol() || src.GetMCMol()->GetMaxAtomIdx() != cart_.MaxAtomIdx()) {
      KxSystem::KxWarning("Incompatible conformer size, cannot copy.");
      return false;
    }
    if (&src == this) return true;
    CopyData(src);
    cart_.Grow();
    // The source writes straight into this array, converting to its type, which is why Grow has to
    // come first. No SetTitle follows, so a title the source only borrows from its molecule is not
    // taken over.
    src.GetCoords(cart_.coords.get());
    cart_.energy = static_cast<float>(src.GetEnergy());
    cart_.dim = static_cast<int>(src.GetDimension());
    return true;
  }
  void CopyAtomCoords(const KxAtomBase& src, const KxAtomBase& atom) override {
    cart_.Grow();
    // Starts at zero so that an atom without a parent gives (0, 0, 0).
    Stored xyz[D] = {};
    if (const KxMolBase* from = src.GetParent()) from->GetAtomCoords(&src, xyz);
    if (atom.GetIdx() < cart_.capacity) std::copy(xyz, xyz + D, cart_.At(atom.GetIdx()));
  }
  // The atom is not looked at: room is made up to the owner's GetMaxAtomIdx, which must already
  // count the new atom.
  void Reserve(const KxAtomBase&) override { cart_.Grow(); }
  void BondAdded(const KxBondBase&) override {}
  // A deleted atom keeps its slot, so the other indices stay valid; ReorderCoords packs the array
  // later.
  bool AtomDeleted(const KxAtomBase&) override { return true; }
  bool BondDeleted(const KxBondBase&) override { return true; }
  // Only the pointer changes; the array adapts to the new owner at the next Grow.
  void SetMCMol(KxMCMolBase* owner) override { cart_.owner = owner; }
  KxMCMolBase* GetMCMol() override { return cart_.owner; }
  const KxMCMolBase* GetMCMol() const override { return cart_.owner; }
  void SetIdx(int idx) override { cart_.idx = idx; }
  int GetIdx() const override { return cart_.idx; }
  bool IsDeleted() const override { return cart_.deleted; }
  void MarkDeleted() override { cart_.deleted = true; }
  double GetTorsion(const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                    const KxAtomBase* d) const override {
    // The marker lets callers tell a null atom from a real angle; an atom without a slot gives 0
    // instead.
    if (!a || !b || !c || !d) return KxTorsionNotAValue;
    for (const KxAtomBase* x : {a, b, c, d})
      if (x->GetIdx() >= cart_.capacity) return 0;
    return KxGetPointTorsion(cart_.At(a->GetIdx()), cart_.At(b->GetIdx()), cart_.At(c->GetIdx()),
                             cart_.At(d->GetIdx()));
  }
  double GetTorsion(KxTorsion& t) const override { return t.angle = GetTorsion(t.a, t.b, t.c, t.d); }
  bool SetTorsion(const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c, const KxAtomBase* d,
                  double angle) override {
    if (!a || !b || !c || !d) return false;
    // Only an existing bond that is not flagged as a ring bond can be turned. An unflagged ring is
    // refused further down, by KxSetConfTorsion.
    const KxBondBase* bond = b->GetBond(c);
    if (!bond || bond->IsInRing()) return false;
    const unsigned n = std::min<unsigned>(cart_.MaxAtomIdx(), cart_.capacity);
    return KxSetConfTorsion(cart_.coords.get(), n, a, b, c, d, angle);
  }
  bool SetTorsion(const KxTorsion& t) override { return SetTorsion(t.a, t.b, t.c, t.d, t.angle); }
  const KxTrans& GetTrans() const override {
    // Transforms are applied to the coordinates at once, so there is none to report and one shared
    // empty object is returned.
    static const KxTrans empty;
    return empty;
  }
  void Transform(const KxTransBase& trans) override {
    ApplyAsFloat([&](float* xyz, unsigned n) { trans.Apply(xyz, n); });
  }
  void Transform(const KxTrans& trans) override {
    // Skips the trip through float, which would round double storage even when nothing moves: 1.2
    // would become 1.2000000477.
    if (trans.IsEmpty()) return;
    ApplyAsFloat([&](float* xyz, unsigned n) { trans.Apply(xyz, n); });
  }
  bool HasTitle() const override { return HasData(KxGetConfTitleTag()); }
  // The returned kind tells the caller how to cast xyz. The pointer holds until Grow or
  // ReorderCoords replaces the array.
  int GetCoordsPtr(void*& xyz) override {
    xyz = cart_.coords.get();
    return KxStorageKind;
  }
  int GetCoordsPtr(const void*& xyz) const override {
    xyz = cart_.coords.get();
    return KxStorageKind;
  }
  // Needs the owner's atoms to carry their new indices already. oldIdx has one entry for each atom
  // in iteration order: with {1, 2, 3, 4} and new indices 0 to 3, slot 1 moves to 0 and slot 4 to
  // 3.
  bool ReorderCoords(const unsigned* oldIdx) override {
    const unsigned n = cart_.MaxAtomIdx();
    std::unique_ptr<Stored[]> packed(new Stored[D * size_t(n)]());
    size_t j = 0;
    for (KxSystem::KxIter<KxAtomBase> it(Owner().GetAtoms()); it; ++it, ++j) {
      const unsigned from = oldIdx[j], to = it->GetIdx();
      if (from < cart_.capacity && to < n) std::copy(cart_.At(from), cart_.At(from) + D, packed.get() + D * size_t(to));
    }
    cart_.coords = std::move(packed);
    cart_.capacity = n;
    return true;
  }

  // Atom slots of the coordinate array.
  unsigned GetCapacity() const { return cart_.capacity; }

 private:
  void Bind(KxMCMolBase* owner) {
    cart_.owner = owner;
    cart_.self = this;
  }
  const KxMCMolBase& Owner() const { return *cart_.owner; }

  // Data, coordinates, energy and dimension of another conformer: by index when it shares the
  // owner, else matched atom by atom.
  void CopyConformer(const KxConfBase& src) {
    KxBase::operator=(src);
    cart_.Allocate();
    if (src.GetMCMol() == cart_.owner) {
      src.GetCoords(cart_.coords.get());
      CopySameOwnerGroups(src);
    } else {
      CopyAtomByAtom(src);
    }
    cart_.energy = static_cast<float>(src.GetEnergy());
    cart_.dim = static_cast<int>(src.GetDimension());
  }
  // A copied group list arrives empty; groups over the same owner's atoms are rebuilt as they are.
  void CopySameOwnerGroups(const KxConfBase& src) {
    if (src.NumGroups() == 0) return;
    const KxMCMolBase& owner = Owner();
    std::vector<KxAtomBase*> atoms(owner.GetMaxAtomIdx(), nullptr);
    std::vector<KxBondBase*> bonds(owner.GetMaxBondIdx(), nullptr);
    for (KxSystem::KxIter<KxAtomBase> a(owner.GetAtoms()); a; ++a)
      if (a->GetIdx() < atoms.size()) atoms[a->GetIdx()] = *a;
    for (KxSystem::KxIter<KxBondBase> b(owner.GetBonds()); b; ++b)
      if (b->GetIdx() < bonds.size()) bonds[b->GetIdx()] = *b;
    KxCopyGroups(*this, src, atoms.data(), bonds.data());
  }
  // The k-th atom of src lands on the owner's k-th atom, whatever their indices.
  void CopyAtomByAtom(const KxMolBase& src) {
    // A mismatch is only reported. The walk stops at the shorter side, and atoms beyond it keep
    // their present coordinates.
    if (src.NumAtoms() != cart_.owner->NumAtoms())
      KxSystem::KxWarning("Unequal number of atoms when copying conformer coordinates: %d != %d",
                          int(src.NumAtoms()), int(cart_.owner->NumAtoms()));
    cart_.Grow();
    KxSystem::KxIter<KxAtomBase> s(src.GetAtoms()), o(Owner().GetAtoms());
    // With source indices 0, 2, 3 and owner indices 0, 1, 2, slot 1 receives source atom 2.
    for (; s && o; ++s, ++o) {
      Stored xyz[D] = {};
      src.GetAtomCoords(*s, xyz);
      if (o->GetIdx() < cart_.capacity) std::copy(xyz, xyz + D, cart_.At(o->GetIdx()));
    }
  }
  bool StoreTitle(const char* title, size_t length) {
    if (!title || length == 0) {
      // Removing the entry, rather than storing an empty string, is what lets GetTitle fall back
      // to the molecule.
      DeleteData(KxGetConfTitleTag());
      return true;
    }
    SetData<std::string>(KxGetConfTitleTag(), std::string(title, std::min(length, KxMaxConfTitleLength)));
    return true;
  }
  void ZeroCoords() {
    if (!cart_.coords) return;
    const size_t n = D * size_t(std::min<unsigned>(cart_.MaxAtomIdx(), cart_.capacity));
    std::fill(cart_.coords.get(), cart_.coords.get() + n, Stored());
  }
  template <class U>
  bool Store(const U* xyz) {
    if (!xyz) return false;
    cart_.Grow();
    // Reads D * GetMaxAtomIdx values, so the caller's array must also cover the indices of deleted
    // atoms.
    KxConvertCoords(cart_.coords.get(), xyz, D * size_t(cart_.MaxAtomIdx()));
    return true;
  }
  template <class U>
  bool StoreAtom(const KxAtomBase* atom, const U* xyz) {
    // An atom of another molecule is refused, since its index would address an unrelated slot
    // here.
    if (!atom || !xyz || atom->GetParent() != cart_.owner) return false;
    cart_.Grow();
    if (atom->GetIdx() >= cart_.capacity) return false;
    KxConvertCoords(cart_.At(atom->GetIdx()), xyz, D);
    return true;
  }
  template <class U>
  bool Load(U* xyz) const {
    if (!xyz) return false;
    const size_t n = D * size_t(cart_.MaxAtomIdx());
    // An owner with 40 atoms over 32 slots asks for 120 values: 96 are converted and the last 24
    // are set to zero.
    const size_t held = std::min(n, D * size_t(cart_.capacity));
    KxConvertCoords(xyz, cart_.coords.get(), held);
    std::fill(xyz + held, xyz + n, U());
    return true;
  }
  template <class U>
  bool LoadAtom(const KxAtomBase* atom, U* xyz) const {
    if (!xyz) return false;
    if (!atom || atom->GetIdx() >= cart_.capacity) {
      // xyz is written even on failure, so it does not keep old values.
      std::fill(xyz, xyz + D, U());
      return false;
    }
    KxConvertCoords(xyz, cart_.At(atom->GetIdx()), D);
    return true;
  }
  // Transforms see single-precision points: float storage in place, others through a copy.
  template <class F>
  void ApplyAsFloat(F apply) {
    const unsigned n = cart_.MaxAtomIdx();
    // Without room for all n atoms an in-place transform would run past the array.
    cart_.Grow();
    // The test is made at compile time because a pointer to another storage type could not be
    // passed as float*.
    if constexpr (std::is_same_v<Stored, float>) {
      apply(cart_.coords.get(), n);
    } else {
      std::vector<float> work(D * size_t(n));
      Load(work.data());
      apply(work.data(), n);
      Store(work.data());
    }
  }

  CartImpl cart_;
};

template <class T>
using KxCartConf = KxConfTmplt<T, 3, KxConfCartImpl<T, 3>>;

// Matches the instantiations in conf_tmplt.cpp. Another storage type needs a line in both places
// and a KxConfTypeText specialization.
extern template class KxConfTmplt<float, 3, KxConfCartImpl<float, 3>>;
extern template class KxConfTmplt<double, 3, KxConfCartImpl<double, 3>>;
extern template class KxConfTmplt<long double, 3, KxConfCartImpl<long double, 3>>;
extern template class KxConfTmplt<KxHalfFloat, 3, KxConfCartImpl<KxHalfFloat, 3>>;

}  // namespace KxChem
