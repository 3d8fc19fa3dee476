// The multi-conformer molecule: a default graph and Cartesian conformers of one precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "chem/model/conf_tmplt.h"
#include "chem/model/default_mol.h"
#include "chem/model/group_list.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mcmol_sd_data.h"
#include "platform/temp_array.h"
#include "system/empty_iter.h"
#include "system/error_handler.h"
#include "system/index_iters.h"
#include "system/iter_handle.h"
#include "system/pred_iters.h"
#include "system/predicates.h"
#include "system/tag_registry.h"

namespace KxChem {

// The conformer part: the owned conformers in molecule order and the stack of active ones.
template <class T, unsigned D>
struct KxMCMolImpl {
  KxMCMolImpl() = default;
  // The part owns its conformers through raw pointers; a copy would delete each of them a second
  // time.
  KxMCMolImpl(const KxMCMolImpl&) = delete;
  KxMCMolImpl& operator=(const KxMCMolImpl&) = delete;
  ~KxMCMolImpl() { Destroy(); }

  // Empties the part but keeps its owner, so it can be filled again at once. The stack goes first
  // because its pointers are borrowed from confs, and next returns to 0 so that new conformers are
  // numbered from the start.
  void Destroy() {
    active.clear();
    for (KxConfBase* c : confs) delete c;
    confs.clear();
    deleted = 0;
    next = 0;
  }

  // The hooks of a conformer part (KxMCMolForwarder): this one is always there, and it keeps
  // no record of edits.
  KxMCMolImpl& List() { return *this; }
  const KxMCMolImpl& List() const { return *this; }
  // Both answers are always yes, so with this part an operation can fail only for its own reasons,
  // such as a null argument or no active conformer.
  bool Usable(const char*) const { return true; }
  bool Edit(const char*) { return true; }

  // Set by the forwarder's constructor, not by this struct; null until then.
  KxMCMolBase* owner = nullptr;
  // Owns its entries. Conformers marked as deleted stay here, in place, until SweepConfs or
  // Destroy frees them.
  std::vector<KxConfBase*> confs;
  // The index the next adopted conformer receives. Add, SweepConfs and Destroy keep it equal to
  // confs.size(), marked conformers included, so the indices they hand out are unique and below
  // it.
  uint32_t next = 0;
  // The front is the top of the stack; the pointers are borrowed from confs.
  std::deque<KxConfBase*> active;
  // How many entries of confs are marked. It must match the marks exactly: NumConfs subtracts it,
  // and at 0 GetConfs and SweepConfs skip looking for marks altogether.
  uint32_t deleted = 0;
};

// Declared without a body, so a coordinate type that has no specialization below fails to compile
// as soon as its type text is needed.
template <class T>
struct KxMCMolTypeText;
// Builds the type text for one coordinate type, with the type's spelling inserted in four places.
// KxMCMolTmplt hashes this text into its class id, so changing a single character, even a space,
// changes the id that IsA answers to.
#define KX_MCMOL_TYPE_TEXT(T, Spelled)                                                                      \
  template <>                                                                                              \
  struct KxMCMolTypeText<T> {                                                                              \
    static constexpr const char* text =                                                                    \
        "class KxChem::KxMCMolTmplt<" Spelled ",3,class KxChem::KxMolBaseImpl<class "                       \
        "KxChem::KxAtomTmplt<class KxChem::KxAtomBaseImpl>,class KxChem::KxBondTmplt<class "                \
        "KxChem::KxBondBaseImpl> >,class KxChem::KxMCMolImpl<" Spelled ",3>,class KxChem::KxConfTmplt<" Spelled \
        ",3,class KxChem::KxConfCartImpl<" Spelled ",3> > >";                                               \
  }
KX_MCMOL_TYPE_TEXT(float, "float");
KX_MCMOL_TYPE_TEXT(double, "double");
KX_MCMOL_TYPE_TEXT(long double, "long double");
KX_MCMOL_TYPE_TEXT(KxHalfFloat, "class KxPlatform::KxHalfFloat");
#undef KX_MCMOL_TYPE_TEXT

// The operations of a multi-conformer molecule over a graph part (the storage of a graph
// molecule, KxMolBaseImpl's operations) and a conformer part, shared by the molecule classes
// that keep their parts differently. The conformer part hands out the conformer list (List)
// and is asked first by every operation that reaches either part: Usable(op) before one that
// only reads, Edit(op) before one that changes the molecule; false from either ends the
// operation with its failure result (false, 0, null, an empty iterator), the part having said
// why. op is the operation's name, as in "KxMol::SetEnergy()".
template <class T, unsigned D, class Graph, class ConfPart, class Conf>
class KxMCMolForwarder : public KxMCMolBase {
 public:
  // Not copyable, because the graph part and every conformer are constructed with this molecule's
  // address and would go on referring to the source.
  KxMCMolForwarder(const KxMCMolForwarder&) = delete;
  KxMCMolForwarder& operator=(const KxMCMolForwarder&) = delete;

  // The molecule's operations.
  void Clear() override {
    // The new conformer is the only one after Destroy, so Add also makes it active: a cleared
    // molecule has no graph but can still take a title, an energy or a dimension.
    graph_.ClearStorage();
    Confs().Destroy();
    KxBase::Clear();
    Add(new Conf(this));
  }
  // The result has a single conformer, even when the source is a multi-conformer molecule; the
  // overload for KxMCMolBase takes the same path. CopyMolWithMaps is the operation that carries
  // all unmarked conformers over.
  bool Copy(const KxMolBase& src) override { return confs_.Edit("Copy") && CopyFromMol(src, false); }
  void ClearData() override { KxBase::Clear(); }
  unsigned NumAtoms() const override { return confs_.Usable("NumAtoms") ? graph_.NumAtoms() : 0; }
  unsigned NumBonds() const override { return confs_.Usable("NumBonds") ? graph_.NumBonds() : 0; }
  unsigned Count(unsigned kind) const override {
    if (!confs_.Usable("Count")) return 0;
    // The graph part's own count wins when it is not zero. Only otherwise do kinds 1, 2 and 3
    // stand for atoms, bonds and conformers; other kinds give 0.
    if (unsigned n = graph_.Count(kind)) return n;
    switch (kind) {
      case 1: return NumAtoms();
      case 2: return NumBonds();
      case 3: return NumConfs();
      default: return 0;
    }
  }
  bool HasAtoms() const override {
    // Atoms alone are not enough: with every conformer deleted or marked, the answer is false
    // although the graph still has its atoms.
    return confs_.Usable("HasAtoms") && graph_.HasAtoms() && NumConfs() != 0;
  }
  // Energies are handed on as float, so a double loses precision beyond about seven digits.
  bool SetEnergy(double energy) override { return SetEnergy(static_cast<float>(energy)); }
  bool SetEnergy(float energy) override {
    KxConfBase* conf = ActiveToEdit("SetEnergy");
    return conf && conf->SetEnergy(energy);
  }
  bool SetTitle(const std::string& title) override {
    return confs_.Edit("SetTitle") && graph_.SetTitle(title.data(), title.size());
  }
  bool SetTitle(const char* title) override {
    // strlen must not see a null pointer, so a null title is passed on with length 0.
    return confs_.Edit("SetTitle") && graph_.SetTitle(title, title ? std::strlen(title) : 0);
  }
  // The coordinate setters and getters differ only in number type; each group shares one template
  // further down, which works on the active conformer.
  bool SetCoords(const long double* xyz) override { return SetAll("SetCoords", xyz); }
  bool SetCoords(const double* xyz) override { return SetAll("SetCoords", xyz); }
  bool SetCoords(const float* xyz) override { return SetAll("SetCoords", xyz); }
  bool SetCoords(const KxHalfFloat* xyz) override { return SetAll("SetCoords", xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const long double* xyz) override { return SetOne(atom, xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const double* xyz) override { return SetOne(atom, xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const float* xyz) override { return SetOne(atom, xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const KxHalfFloat* xyz) override { return SetOne(atom, xyz); }
  bool ClearCoords() override {
    KxConfBase* conf = ActiveToEdit("ClearCoords");
    return conf && conf->ClearCoords();
  }
  double GetEnergy() const override {
    KxConfBase* conf = Active("GetEnergy");
    if (!conf) return 0.0;
    double energy = conf->GetEnergy();
    // A NaN is reported and replaced by 0, so a result of 0 can mean a real zero, a NaN or no
    // active conformer; only the warnings tell them apart.
    if (std::isnan(energy)) {
      KxSystem::KxWarning("KxMol::GetEnergy() : is a NaN");
      return 0.0;
    }
    return energy;
  }
  unsigned GetMaxAtomIdx() const override { return confs_.Usable("GetMaxAtomIdx") ? graph_.GetMaxAtomIdx() : 0; }
  unsigned GetMaxBondIdx() const override { return confs_.Usable("GetMaxBondIdx") ? graph_.GetMaxBondIdx() : 0; }
  // The molecule's own title comes first, then a non-empty title of the active conformer, else the
  // empty own title. TopConf is used instead of Active because having no conformer is normal here
  // and deserves no warning.
  const char* GetTitle() const override {
    if (!confs_.Usable("GetTitle")) return "";
    const char* own = graph_.GetTitle();
    if (*own) return own;
    KxConfBase* conf = TopConf();
    if (conf && conf->HasTitle() && *conf->GetTitle()) return conf->GetTitle();
    return own;
  }
  KxAtomBase* GetAtom(const KxUnaryPredicate<KxAtomBase>& pred) const override {
    return confs_.Usable("GetAtom") ? graph_.GetAtom(pred) : nullptr;
  }
  KxBondBase* GetBond(const KxAtomBase* a, const KxAtomBase* b) const override {
    return confs_.Usable("GetBond") ? graph_.GetBond(a, b) : nullptr;
  }
  KxBondBase* GetBond(const KxUnaryPredicate<KxBondBase>& pred) const override {
    return confs_.Usable("GetBond") ? graph_.GetBond(pred) : nullptr;
  }
  bool GetCoords(long double* xyz) const override { return GetAll(xyz); }
  bool GetCoords(double* xyz) const override { return GetAll(xyz); }
  bool GetCoords(float* xyz) const override { return GetAll(xyz); }
  bool GetCoords(KxHalfFloat* xyz) const override { return GetAll(xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, long double* xyz) const override { return GetOne(atom, xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, double* xyz) const override { return GetOne(atom, xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, float* xyz) const override { return GetOne(atom, xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, KxHalfFloat* xyz) const override { return GetOne(atom, xyz); }
  // The position is read through the source atom's parent before the new atom is made. Each
  // conformer, marked ones too, first copies what it can from the source atom; then the active
  // conformer is given the position that the parent presented. A source atom without a parent puts
  // the new atom at 0, 0, 0 there.
  KxAtomBase* NewAtom(const KxAtomBase& src) override {
    if (!confs_.Edit("NewAtom")) return nullptr;
    double xyz[3] = {0, 0, 0};
    if (const KxMolBase* from = src.GetParent()) from->GetAtomCoords(&src, xyz);
    KxAtomBase* atom = graph_.NewAtom(src);
    for (KxConfBase* c : Confs().confs) c->CopyAtomCoords(src, *atom);
    if (KxConfBase* conf = TopConf()) conf->SetAtomCoords(atom, xyz);
    return atom;
  }
  KxAtomBase* NewAtom(unsigned atomicNum) override {
    if (!confs_.Edit("NewAtom")) return nullptr;
    KxAtomBase* atom = graph_.NewAtom(atomicNum);
    // Marked conformers are included, so every conformer in the list is told about each atom
    // added.
    for (KxConfBase* c : Confs().confs) c->Reserve(*atom);
    return atom;
  }
  KxBondBase* NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order) override {
    if (!confs_.Edit("NewBond")) return nullptr;
    KxBondBase* bond = graph_.NewBond(bgn, end, order);
    for (KxConfBase* c : Confs().confs) c->BondAdded(*bond);
    return bond;
  }
  // The perceived properties are reset before the graph is touched, so they are gone even when the
  // graph then refuses the deletion. A false result can also mean that the atom was deleted but a
  // conformer failed to follow.
  bool DeleteAtom(KxAtomBase* atom) override {
    if (!confs_.Edit("DeleteAtom")) return false;
    ResetPerceived();
    if (!graph_.DeleteAtom(atom)) return false;
    bool ok = true;
    // The call stands left of && ok so that one failing conformer does not keep the others from
    // being told. Marked conformers are passed over, as they only wait to be destroyed.
    for (KxConfBase* c : Confs().confs)
      if (!c->IsDeleted()) ok = c->AtomDeleted(*atom) && ok;
    return ok;
  }
  // Works in the same order as DeleteAtom: reset what was perceived, delete from the graph, then
  // tell each unmarked conformer.
  bool DeleteBond(KxBondBase* bond) override {
    if (!confs_.Edit("DeleteBond")) return false;
    ResetPerceived();
    if (!graph_.DeleteBond(bond)) return false;
    bool ok = true;
    for (KxConfBase* c : Confs().confs)
      if (!c->IsDeleted()) ok = c->BondDeleted(*bond) && ok;
    return ok;
  }
  bool IsDeleted(const KxBondBase* bond) const override { return bond && bond->IsDeleted(); }
  bool IsDeleted(const KxAtomBase* atom) const override { return atom && atom->IsDeleted(); }
  // Removes what was marked as deleted from groups, graph and conformers, then lets the remaining
  // conformers rearrange their coordinates to match the graph. If the graph's sweep fails, the
  // conformers are left unswept, though their groups have been swept already.
  bool Sweep() override {
    if (!confs_.Edit("Sweep")) return false;
    for (KxConfBase* c : Confs().confs)
      if (!c->IsDeleted()) KxSweepGroups(*c);
    const unsigned n = NumAtoms();
    KxPlatform::KxTempArray scratch(sizeof(unsigned) * size_t(n));
    unsigned* old = static_cast<unsigned*>(scratch.data());
    // Records the atoms' indices in iteration order while the old numbering still holds; after the
    // graph's sweep it could not be recovered. If atom 1 of four is marked and skipped by the
    // iterator, the list is 0, 2, 3: the atom in place 1 formerly had index 2. The test against n
    // keeps the writes inside the scratch array.
    unsigned i = 0;
    for (KxSystem::KxIter<KxAtomBase> it(graph_.GetAtoms()); it && i < n; ++it) old[i++] = it->GetIdx();
    if (!graph_.Sweep()) return false;
    // Conformers are swept before the reordering, so no work is spent on those about to be
    // destroyed.
    SweepConfs();
    bool ok = true;
    for (KxConfBase* c : Confs().confs) ok = c->ReorderCoords(old) && ok;
    return ok;
  }
  bool OrderAtoms(const std::vector<KxAtomBase*>& order) override {
    return confs_.Edit("OrderAtoms") && graph_.OrderAtoms(order);
  }
  bool OrderBonds(const std::vector<KxBondBase*>& order) override {
    return confs_.Edit("OrderBonds") && graph_.OrderBonds(order);
  }
  // The caller owns the returned iterator. A refusal gives an empty one instead of null, so a loop
  // over it simply does nothing.
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const override {
    if (!confs_.Usable("GetAtoms")) return new KxSystem::KxEmptyIter<KxAtomBase>();
    return graph_.GetAtoms(pred);
  }
  KxIterBase<KxAtomBase>* GetAtoms() const override {
    if (!confs_.Usable("GetAtoms")) return new KxSystem::KxEmptyIter<KxAtomBase>();
    return graph_.GetAtoms();
  }
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const override {
    if (!confs_.Usable("GetBonds")) return new KxSystem::KxEmptyIter<KxBondBase>();
    return graph_.GetBonds(pred);
  }
  KxIterBase<KxBondBase>* GetBonds() const override {
    if (!confs_.Usable("GetBonds")) return new KxSystem::KxEmptyIter<KxBondBase>();
    return graph_.GetBonds();
  }
  // Dimension, like energy and coordinates, belongs to the active conformer; the other conformers
  // keep theirs.
  bool SetDimension(unsigned dim) override {
    KxConfBase* conf = ActiveToEdit("SetDimension");
    return conf && conf->SetDimension(dim);
  }
  unsigned GetDimension() const override {
    KxConfBase* conf = Active("GetDimension");
    return conf ? conf->GetDimension() : 0;
  }
  bool IsPerceived(unsigned bits) const override { return confs_.Usable("IsPerceived") && graph_.IsPerceived(bits); }
  bool SetPerceived(unsigned bits, bool value) override {
    return confs_.Edit("SetPerceived") && graph_.SetPerceived(bits, value);
  }
  // Returns nothing, so a caller cannot see from here that the conformer part refused the reset.
  void ResetPerceived() override {
    if (confs_.Edit("ResetPerceived")) graph_.ResetPerceived();
  }
  // The change stamp, its update and the deferred write go straight to the graph part, without a
  // question to the conformer part.
  uint64_t GetChangeStamp() const override { return graph_.GetChangeStamp(); }
  void NoteChange() override { graph_.NoteChange(); }
  bool DeferAtomDataWrite(std::function<void()> write) override {
    return graph_.DeferAtomDataWrite(std::move(write));
  }
  // Groups are kept per conformer: these act on the active one.
  unsigned NumGroups() const override {
    // Making another conformer active therefore changes which groups the molecule shows.
    KxConfBase* conf = Active("NumGroups");
    return conf ? conf->NumGroups() : 0;
  }
  KxGroupBase* NewGroup(unsigned type, const KxAtomBondSet& set) override {
    KxConfBase* conf = Active("NewGroup");
    return conf ? conf->NewGroup(type, set) : nullptr;
  }
  KxGroupBase* NewGroup(unsigned type, const std::vector<KxAtomBase*>& atoms,
                        const std::vector<KxBondBase*>& bonds) override {
    KxConfBase* conf = Active("NewGroup");
    return conf ? conf->NewGroup(type, atoms, bonds) : nullptr;
  }
  KxGroupBase* NewGroup(unsigned type, const std::vector<KxBondBase*>& bonds) override {
    KxConfBase* conf = Active("NewGroup");
    return conf ? conf->NewGroup(type, bonds) : nullptr;
  }
  KxGroupBase* NewGroup(unsigned type, const std::vector<KxAtomBase*>& atoms) override {
    KxConfBase* conf = Active("NewGroup");
    return conf ? conf->NewGroup(type, atoms) : nullptr;
  }
  bool DeleteGroup(KxGroupBase* group) override {
    KxConfBase* conf = Active("DeleteGroup");
    return conf && conf->DeleteGroup(group);
  }
  KxGroupBase* GetGroup(const KxUnaryPredicate<KxGroupBase>& pred) const override {
    KxConfBase* conf = Active("GetGroup");
    return conf ? conf->GetGroup(pred) : nullptr;
  }
  KxIterBase<KxGroupBase>* GetGroups(const KxUnaryPredicate<KxGroupBase>& pred) const override {
    KxConfBase* conf = Active("GetGroups");
    return conf ? conf->GetGroups(pred) : new KxSystem::KxEmptyIter<KxGroupBase>();
  }
  KxIterBase<KxGroupBase>* GetGroups() const override {
    KxConfBase* conf = Active("GetGroups");
    return conf ? conf->GetGroups() : new KxSystem::KxEmptyIter<KxGroupBase>();
  }

  // Conformer management.
  bool Copy(const KxMCMolBase& src) override { return confs_.Edit("Copy") && CopyFromMol(src, false); }
  bool CopyMolWithMaps(const KxMCMolBase& src, KxAtomBase** atomMap, KxBondBase** bondMap) override {
    // Copying onto itself would destroy the conformers it reads.
    if (&src == this || !confs_.Edit("CopyMolWithMaps")) return false;
    // After this the conformers are gone; the helper then fills the caller's maps while copying
    // the graph and uses them again to rebuild the groups.
    Confs().Destroy();
    CopyGraphAndConfs(src, atomMap, bondMap);
    return true;
  }
  // Replaces only the top: with a on top of b, setting c leaves c on top of b, while PushActive
  // would leave c, a, b. On an empty stack both do the same. Conformers of other molecules and
  // marked ones are refused.
  bool SetActive(KxConfBase* conf) override {
    if (!confs_.Edit("SetActive") || !Holds(conf) || conf->IsDeleted()) return false;
    auto& stack = Confs().active;
    if (!stack.empty()) stack.pop_front();
    stack.push_front(conf);
    return true;
  }
  KxConfBase* GetActive() const override { return confs_.Usable("GetActive") ? TopConf() : nullptr; }
  // The same conformer may be pushed more than once; each push needs its own PopActive.
  bool PushActive(KxConfBase* conf) override {
    if (!confs_.Edit("PushActive") || !Holds(conf) || conf->IsDeleted()) return false;
    Confs().active.push_front(conf);
    return true;
  }
  // Popping an empty stack does no harm. Once the last entry is gone, the first unmarked conformer
  // acts as the active one, so null means a refusal or no unmarked conformer at all.
  KxConfBase* PopActive() override {
    if (!confs_.Edit("PopActive")) return nullptr;
    auto& stack = Confs().active;
    if (!stack.empty()) stack.pop_front();
    return TopConf();
  }
  // One past the highest index handed out, so it can size an array indexed by conformer. It counts
  // marked conformers, unlike NumConfs.
  unsigned GetMaxConfIdx() const override { return confs_.Usable("GetMaxConfIdx") ? Confs().next : 0; }
  // In the overloads that take a source, null is rejected before the conformer part is asked.
  // Otherwise the conformer is built for this molecule and handed to Add, which owns it from then
  // on; the returned pointer is borrowed.
  KxConfBase* NewConf(const KxConfBase* src, const KxTrans& trans) override {
    return src && confs_.Edit("NewConf") ? Add(new Conf(this, *src, trans)) : nullptr;
  }
  KxConfBase* NewConf(const KxConfBase* src, const std::vector<KxTorsion>& torsions) override {
    return src && confs_.Edit("NewConf") ? Add(new Conf(this, *src, torsions)) : nullptr;
  }
  KxConfBase* NewConf(const KxConfBase* src) override {
    return src && confs_.Edit("NewConf") ? Add(new Conf(this, *src)) : nullptr;
  }
  KxConfBase* NewConf(const KxMolBase* src) override {
    // The constructor is chosen by static type: a conformer passed as a KxMolBase pointer is read
    // as a plain molecule, not through the conformer copy constructor.
    return src && confs_.Edit("NewConf") ? Add(new Conf(this, static_cast<const KxMolBase&>(*src))) : nullptr;
  }
  // A null array makes no conformer at all; NewConf without arguments is the way to get an empty
  // one.
  KxConfBase* NewConf(const long double* xyz) override {
    return xyz && confs_.Edit("NewConf") ? Add(new Conf(this, xyz)) : nullptr;
  }
  KxConfBase* NewConf(const double* xyz) override {
    return xyz && confs_.Edit("NewConf") ? Add(new Conf(this, xyz)) : nullptr;
  }
  KxConfBase* NewConf(const float* xyz) override {
    return xyz && confs_.Edit("NewConf") ? Add(new Conf(this, xyz)) : nullptr;
  }
  KxConfBase* NewConf(const KxHalfFloat* xyz) override {
    return xyz && confs_.Edit("NewConf") ? Add(new Conf(this, xyz)) : nullptr;
  }
  KxConfBase* NewConf() override { return confs_.Edit("NewConf") ? Add(new Conf(this)) : nullptr; }
  unsigned NumConfs() const override {
    if (!confs_.Usable("NumConfs")) return 0;
    // Five conformers in the list with two marked give 3.
    return static_cast<unsigned>(Confs().confs.size()) - Confs().deleted;
  }
  // Swaps the two conformers' places in the molecule order.
  bool ExchangeConf(KxConfBase* a, KxConfBase* b) override {
    if (!confs_.Edit("ExchangeConf")) return false;
    auto& v = Confs().confs;
    auto pa = std::find(v.begin(), v.end(), a), pb = std::find(v.begin(), v.end(), b);
    if (!a || !b || pa == v.end() || pb == v.end()) return false;
    // Only the places change. Each conformer keeps its index until SweepConfs renumbers by place,
    // so in the meantime an index need not equal a position.
    std::iter_swap(pa, pb);
    return true;
  }
  KxConfBase* GetConf(const KxUnaryPredicate<KxConfBase>& pred) const override {
    if (!confs_.Usable("GetConf")) return nullptr;
    // Takes the first match in molecule order; marked conformers are never found, because GetConfs
    // leaves them out.
    KxSystem::KxIter<KxConfBase> it(GetConfs(pred));
    return it ? *it : nullptr;
  }
  void DeleteConfs() override {
    if (!confs_.Edit("DeleteConfs")) return;
    Confs().Destroy();
    // Swapping with an empty vector gives back the memory that clear() would keep. The molecule
    // then has no conformer, whereas ResetConfs would leave an empty one.
    std::vector<KxConfBase*>().swap(Confs().confs);
  }
  bool DeleteConf(KxConfBase* conf) override {
    // Marking another molecule's conformer would corrupt both molecules' counts.
    if (!confs_.Edit("DeleteConf") || !Holds(conf)) return false;
    auto& stack = Confs().active;
    auto it = std::find(stack.begin(), stack.end(), conf);
    if (it != stack.end()) stack.erase(it);
    // Deleting a marked conformer again still succeeds but must not raise the count, or NumConfs
    // would come out too low.
    if (!conf->IsDeleted()) {
      ++Confs().deleted;
      conf->MarkDeleted();
    }
    return true;
  }
  bool IsDeleted(const KxConfBase* conf) const override { return conf && conf->IsDeleted(); }
  // Destroys the marked conformers and renumbers the rest. Pointers to marked conformers and
  // indices noted earlier are invalid afterwards.
  bool SweepConfs() override {
    if (!confs_.Edit("SweepConfs")) return false;
    ConfList& list = Confs();
    auto& v = list.confs;
    if (list.deleted) {
      list.deleted = 0;
      // Every stack entry of a conformer about to be destroyed goes, not only the first.
      auto& stack = list.active;
      // This has to run before the conformers are destroyed, since the test reads each stack
      // entry.
      stack.erase(std::remove_if(stack.begin(), stack.end(), [](KxConfBase* c) { return c->IsDeleted(); }),
                  stack.end());
      // The stable partition keeps the unmarked conformers in their order and gathers the marked
      // ones at the end, where they are freed and cut off.
      auto kept = std::stable_partition(v.begin(), v.end(), [](KxConfBase* c) { return !c->IsDeleted(); });
      for (auto it = kept; it != v.end(); ++it) delete *it;
      v.erase(kept, v.end());
    }
    // Runs even when nothing was marked, which brings indices back in line with places after
    // ExchangeConf or OrderConfs. With conformers 0, 1, 2 and 1 marked, the former 2 becomes 1 and
    // the next new one gets 2.
    for (size_t i = 0; i < v.size(); ++i) v[i]->SetIdx(static_cast<int>(i));
    list.next = static_cast<uint32_t>(v.size());
    return true;
  }
  // The given conformers of this molecule first, each once, then the rest in their old order.
  bool OrderConfs(const std::vector<KxConfBase*>& order) override {
    if (!confs_.Edit("OrderConfs")) return false;
    auto& v = Confs().confs;
    // Builds a table from index to conformer in which a null entry means already placed. This
    // relies on the unique indices given by Add and SweepConfs.
    const unsigned n = Confs().next;
    KxPlatform::KxTempArray scratch(sizeof(KxConfBase*) * size_t(n));
    KxConfBase** byIdx = static_cast<KxConfBase**>(scratch.data());
    std::fill(byIdx, byIdx + n, nullptr);
    for (KxConfBase* c : v)
      if (unsigned(c->GetIdx()) < n) byIdx[c->GetIdx()] = c;
    std::vector<KxConfBase*> result;
    result.reserve(v.size());
    for (KxConfBase* c : order) {
      if (!c) continue;
      const unsigned idx = static_cast<unsigned>(c->GetIdx());
      // Passes over conformers of other molecules, which may share an index but not the address,
      // and repeats, whose entry is already null. For a, b, c and the order c, c, a the result
      // starts c, a.
      if (idx >= n || byIdx[idx] != c) continue;
      result.push_back(c);
      byIdx[idx] = nullptr;
    }
    // Appends what the order did not name, here b, for c, a, b in the end. A conformer whose index
    // lies outside the table is kept too, so that it is not lost. Indices stay as they were until
    // SweepConfs.
    for (KxConfBase* c : v)
      if (unsigned(c->GetIdx()) >= n || byIdx[c->GetIdx()] == c) result.push_back(c);
    v.swap(result);
    return true;
  }
  KxIterBase<KxConfBase>* GetConfs(const KxUnaryPredicate<KxConfBase>& pred) const override {
    if (!confs_.Usable("GetConfs")) return new KxSystem::KxEmptyIter<KxConfBase>();
    using Iter = KxSystem::KxPredVectorPtrIter<KxUnaryPredicate<KxConfBase>>;
    // Without marks the caller's predicate is enough. The choice is made when the iterator is
    // created, so a conformer marked during the walk is not filtered out by it.
    if (!Confs().deleted) return new Iter(&Confs().confs, pred);
    return new Iter(&Confs().confs, KxSystem::KxAnd<KxConfBase>(NotDeletedConf<T, D>(), pred));
  }
  KxIterBase<KxConfBase>* GetConfs() const override {
    if (!confs_.Usable("GetConfs")) return new KxSystem::KxEmptyIter<KxConfBase>();
    // The iterator works on the address of the live list, not on a copy, so conformers should not
    // be added, swept or reordered while it is in use.
    if (!Confs().deleted) return new KxSystem::KxVectorPtrIter<KxConfBase>(&Confs().confs);
    return new KxSystem::KxPredVectorPtrIter<NotDeletedConf<T, D>>(&Confs().confs, NotDeletedConf<T, D>());
  }
  void ClearGraph() override {
    if (!confs_.Edit("ClearGraph")) return;
    // Conformers are not called here, and no new one is added; Clear is the operation that
    // replaces them as well.
    graph_.ClearStorage();
    KxBase::Clear();
  }
  bool ResetConfs() override {
    if (!confs_.Edit("ResetConfs")) return false;
    // Destroy also restarts the numbering, so the new conformer has index 0 and, being alone,
    // becomes active.
    Confs().Destroy();
    Add(new Conf(this));
    return true;
  }
  const char* GetMCMolTitle() const override { return confs_.Usable("GetMCMolTitle") ? graph_.GetTitle() : ""; }

 protected:
  using ConfList = KxMCMolImpl<T, D>;

  // Leaves the molecule without a conformer; each constructor of the derived class adds what it
  // needs.
  KxMCMolForwarder() : graph_(this) { Confs().owner = this; }

  ConfList& Confs() { return confs_.List(); }
  const ConfList& Confs() const { return confs_.List(); }

  // Adopts conf: the next index, the end of the order, and the top of the stack when it is the
  // only conformer.
  KxConfBase* Add(KxConfBase* conf) {
    // Holds the conformer until the list has taken it: if reserve throws, the conformer is freed
    // and no index is used up. After the reserve, push_back has room and cannot throw, so nothing
    // leaks on release.
    std::unique_ptr<KxConfBase> held(conf);
    ConfList& list = Confs();
    list.confs.reserve(list.confs.size() + 1);
    conf->SetIdx(static_cast<int>(list.next++));
    list.confs.push_back(held.release());
    // A copy of a marked conformer arrives marked; the count must stay equal to the marks.
    if (conf->IsDeleted()) ++list.deleted;
    // Size counts marked conformers too. When a new one joins a list of marked ones only, the
    // stack is left alone and TopConf finds the newcomer as the first unmarked conformer.
    if (list.confs.size() == 1 && !conf->IsDeleted()) {
      if (!list.active.empty()) list.active.pop_front();
      list.active.push_front(conf);
    }
    return conf;
  }

  // The graph through the maps (without coordinates), the own title, then a copy of every
  // unmarked conformer, the copy of src's active conformer active.
  void CopyGraphAndConfs(const KxMCMolBase& src, KxAtomBase** atomMap, KxBondBase** bondMap) {
    // Callers that do not need the maps pass null, but the groups below still need them, so local
    // ones sized by the source's highest indices stand in.
    std::vector<KxAtomBase*> ownAtoms;
    std::vector<KxBondBase*> ownBonds;
    if (!atomMap) {
      ownAtoms.resize(src.GetMaxAtomIdx());
      atomMap = ownAtoms.data();
    }
    if (!bondMap) {
      ownBonds.resize(src.GetMaxBondIdx());
      bondMap = ownBonds.data();
    }
    graph_.Copy(src, false, false, atomMap, bondMap);
    // Asks for the own title, not GetTitle, which could return the active conformer's title and
    // turn it into the molecule's.
    const char* title = src.GetMCMolTitle();
    graph_.SetTitle(title, std::strlen(title));
    Confs().Destroy();
    // The source must be another molecule, since the line above has just destroyed this one's
    // conformers.
    const KxConfBase* srcActive = src.GetActive();
    for (KxSystem::KxIter<KxConfBase> it(src.GetConfs()); it; ++it) {
      KxConfBase* copy = NewConf(static_cast<const KxConfBase*>(*it));
      // Groups are rebuilt through the maps, so that they refer to this molecule's atoms and bonds
      // and not to the source's.
      if (it->NumGroups() != 0) {
        KxDeleteGroupList(*copy);
        KxCopyGroups(*copy, **it, atomMap, bondMap);
      }
      // Add has already made the first copy active; this replaces it. For A, B, C with B active,
      // the stack goes from the copy of A to the copy of B. Deeper entries of the source's stack
      // are not carried over.
      if (*it == srcActive) SetActive(copy);
    }
  }
  // One conformer holding src's coordinates, energy, dimension, data and title; the molecule
  // keeps src's data but, unless keepSDData, its SD pairs, which travel on the conformer.
  bool CopyFromMol(const KxMolBase& src, bool keepSDData) {
    // Copying onto itself succeeds and changes nothing, whereas CopyMolWithMaps returns false for
    // it.
    if (&src == this) return true;
    // A conformer of this molecule is destroyed below: copy from a snapshot of it.
    std::unique_ptr<KxMolBase> snapshot;
    if (src.IsA(KxConfBase::KxClassId) && static_cast<const KxConfBase&>(src).GetMCMol() == this)
      snapshot.reset(src.CreateMolCopy());
    // From here on only from may be read: src may be one of the conformers destroyed in the next
    // step.
    const KxMolBase& from = snapshot ? *snapshot : src;
    Confs().Destroy();
    std::vector<KxAtomBase*> atomMap(from.GetMaxAtomIdx());
    std::vector<KxBondBase*> bondMap(from.GetMaxBondIdx());
    graph_.Copy(from, false, false, atomMap.data(), bondMap.data());
    Confs().Destroy();
    KxConfBase* conf = NewConf(&from);
    // This clears the SD pairs of the molecule and of its new conformer, so it must come before
    // the assignment below, which gives the conformer the source's pairs. The other way round they
    // would be lost from both.
    if (!keepSDData) KxClearSDData(*this);
    // The assignment goes through KxBase, so it brings over the generic data and leaves the
    // conformer's coordinates alone.
    static_cast<KxBase&>(*conf) = from;
    // A multi-conformer source holds its SD pairs on its conformers: the active one's travel on.
    if (from.IsA(KxMCMolBase::KxClassId))
      if (const KxConfBase* active = static_cast<const KxMCMolBase&>(from).GetActive()) KxCopySDData(*conf, *active);
    // Any groups the new conformer started with are dropped first, or copying them through the
    // maps would add them twice.
    KxDeleteGroupList(*conf);
    if (from.NumGroups() != 0) KxCopyGroups(*conf, from, atomMap.data(), bondMap.data());
    // The title goes on the conformer as the source presents it, including a title that the source
    // itself took from its active conformer.
    conf->SetTitle(from.GetTitle());
    return true;
  }

  // Declared before the graph, so it is destroyed after it. With KxMCMolImpl, which deletes its
  // conformers in its destructor, a conformer's destructor must not reach for the graph's atoms or
  // bonds.
  ConfPart confs_;
  Graph graph_;

 private:
  bool Holds(const KxConfBase* conf) const {
    // The pointer must refer to a living conformer, since its parent is read first. A conformer
    // built for this molecule but not yet adopted passes this test and is refused by the search
    // below.
    if (!conf || conf->GetMCMol() != this) return false;
    const auto& v = Confs().confs;
    // A negative index turns into a huge unsigned value and fails the range test. The direct look
    // covers the usual case; the full search is needed when ExchangeConf or OrderConfs has moved
    // conformers away from their indices.
    const unsigned idx = static_cast<unsigned>(conf->GetIdx());
    if (idx < v.size() && v[idx] == conf) return true;
    return std::find(v.begin(), v.end(), conf) != v.end();
  }
  // The top of the active stack, else the first unmarked conformer; for operations that have
  // asked the conformer part already.
  KxConfBase* TopConf() const {
    // Asks nothing and warns about nothing, and the fallback is not pushed, so it can change as
    // conformers are deleted or reordered.
    const ConfList& list = Confs();
    if (!list.active.empty()) return list.active.front();
    for (KxConfBase* c : list.confs)
      if (!c->IsDeleted()) return c;
    return nullptr;
  }
  // The active conformer for an operation that reads it, or one that changes it; with none the
  // operation warns.
  KxConfBase* Active(const char* op) const { return confs_.Usable(op) ? Warned(TopConf(), op) : nullptr; }
  // When the conformer part refuses, null is returned without the warning about a missing
  // conformer, as the part has already given its reason.
  KxConfBase* ActiveToEdit(const char* op) { return confs_.Edit(op) ? Warned(TopConf(), op) : nullptr; }
  static KxConfBase* Warned(KxConfBase* conf, const char* op) {
    if (!conf) KxSystem::KxWarning("KxMol::%s() : no active conformer", op);
    return conf;
  }
  template <class U>
  bool SetAll(const char* op, const U* xyz) {
    // The operation's name is passed along only for the question to the conformer part and the
    // warning.
    KxConfBase* conf = ActiveToEdit(op);
    return conf && conf->SetCoords(xyz);
  }
  template <class U>
  bool SetOne(const KxAtomBase* atom, const U* xyz) {
    KxConfBase* conf = ActiveToEdit("SetAtomCoords");
    return conf && conf->SetAtomCoords(atom, xyz);
  }
  template <class U>
  bool GetAll(U* xyz) const {
    // On a refusal the buffer is left untouched; only a missing conformer leads to the zeros
    // below.
    if (!confs_.Usable("GetCoords")) return false;
    if (KxConfBase* conf = Warned(TopConf(), "GetCoords")) return conf->GetCoords(xyz);
    // The buffer needs three values for each index below GetMaxAtomIdx, not for each atom: with a
    // maximum of 10, 30 values are written.
    if (xyz) std::fill(xyz, xyz + 3 * size_t(GetMaxAtomIdx()), U());
    return false;
  }
  template <class U>
  bool GetOne(const KxAtomBase* atom, U* xyz) const {
    if (!confs_.Usable("GetAtomCoords")) return false;
    if (KxConfBase* conf = Warned(TopConf(), "GetAtomCoords")) return conf->GetAtomCoords(atom, xyz);
    // Zeros keep a caller that ignores the result from reading uninitialized values.
    if (xyz) std::fill(xyz, xyz + 3, U());
    return false;
  }
};

// The multi-conformer molecule of one coordinate precision: both parts held in place.
template <class T, unsigned D, class Graph, class ConfPart, class Conf>
class KxMCMolTmplt final : public KxMCMolForwarder<T, D, Graph, ConfPart, Conf> {
  using Forwarder = KxMCMolForwarder<T, D, Graph, ConfPart, Conf>;

 public:
  using KxSelf = KxMCMolTmplt;
  static constexpr const char* KxTypeText = KxMCMolTypeText<T>::text;
  // Computed at compile time from the type text, so each coordinate type has its own id and IsA
  // can tell the precisions apart.
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  // One empty conformer, active.
  KxMCMolTmplt() { this->Add(new Conf(this)); }
  // The forwarder starts empty because its copy constructor is deleted. The generic data comes
  // first, then the graph and every unmarked conformer, with local maps in place of the null ones.
  KxMCMolTmplt(const KxMCMolTmplt& src) : Forwarder() {
    KxBase::operator=(src);
    this->CopyGraphAndConfs(src, nullptr, nullptr);
  }
  // One conformer holding what src presents.
  explicit KxMCMolTmplt(const KxMolBase& src) : Forwarder() {
    // Must precede CopyFromMol, which strips the SD pairs from the molecule; assigned afterwards,
    // they would be back on the molecule as well as on the conformer.
    KxBase::operator=(src);
    this->CopyFromMol(src, false);
  }
  // Replacing the content goes through Copy or CopyMolWithMaps, which report failure in their
  // results.
  KxMCMolTmplt& operator=(const KxMCMolTmplt&) = delete;
  ~KxMCMolTmplt() override = default;

  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId || KxMCMolBase::IsA(id); }
  // The caller owns the copy, which has the same coordinate precision and all unmarked conformers.
  KxMCMolBase* CreateCopy() const override { return new KxMCMolTmplt(*this); }

  // The graph part, for walks over its member lists (member_walk.h).
  const Graph& GetGraphPart() const { return this->graph_; }
};

// Fixes the dimension at 3 and the default parts, leaving only the coordinate type to choose.
template <class T>
using KxMCMolOf = KxMCMolTmplt<T, 3, KxDefaultMolImpl, KxMCMolImpl<T, 3>, KxCartConf<T>>;

// Each line here has its definition in mcmol_tmplt.cpp. Another coordinate type needs a type text
// above and, to be compiled only once, a forwarder and a molecule line in both places.
extern template class KxMCMolForwarder<float, 3, KxDefaultMolImpl, KxMCMolImpl<float, 3>, KxCartConf<float>>;
extern template class KxMCMolForwarder<double, 3, KxDefaultMolImpl, KxMCMolImpl<double, 3>, KxCartConf<double>>;
extern template class KxMCMolForwarder<long double, 3, KxDefaultMolImpl, KxMCMolImpl<long double, 3>,
                                       KxCartConf<long double>>;
extern template class KxMCMolForwarder<KxHalfFloat, 3, KxDefaultMolImpl, KxMCMolImpl<KxHalfFloat, 3>,
                                       KxCartConf<KxHalfFloat>>;
extern template class KxMCMolTmplt<float, 3, KxDefaultMolImpl, KxMCMolImpl<float, 3>, KxCartConf<float>>;
extern template class KxMCMolTmplt<double, 3, KxDefaultMolImpl, KxMCMolImpl<double, 3>, KxCartConf<double>>;
extern template class KxMCMolTmplt<long double, 3, KxDefaultMolImpl, KxMCMolImpl<long double, 3>,
                                   KxCartConf<long double>>;
extern template class KxMCMolTmplt<KxHalfFloat, 3, KxDefaultMolImpl, KxMCMolImpl<KxHalfFloat, 3>,
                                   KxCartConf<KxHalfFloat>>;

}  // namespace KxChem
