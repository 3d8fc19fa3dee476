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
  KxMCMolImpl(const KxMCMolImpl&) = delete;
  KxMCMolImpl& operator=(const KxMCMolImpl&) = delete;
  ~KxMCMolImpl() { Destroy(); }

  void Destroy() {
    active.clear();
    for (KxConfBase* c : confs) delete c;
    confs.clear();
    deleted = 0;
    next = 0;
  }

  KxMCMolBase* owner = nullptr;
  std::vector<KxConfBase*> confs;
  uint32_t next = 0;
  // The front is the top of the stack; the pointers are borrowed from confs.
  std::deque<KxConfBase*> active;
  uint32_t deleted = 0;
};

template <class T>
struct KxMCMolTypeText;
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

template <class T, unsigned D, class Graph, class ConfPart, class Conf>
class KxMCMolTmplt final : public KxMCMolBase {
 public:
  using KxSelf = KxMCMolTmplt;
  static constexpr const char* KxTypeText = KxMCMolTypeText<T>::text;
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  // One empty conformer, active.
  KxMCMolTmplt() : graph_(this) {
    confs_.owner = this;
    Add(new Conf(this));
  }
  KxMCMolTmplt(const KxMCMolTmplt& src) : KxMCMolBase(), graph_(this) {
    confs_.owner = this;
    KxBase::operator=(src);
    CopyGraphAndConfs(src, nullptr, nullptr);
  }
  // One conformer holding what src presents.
  explicit KxMCMolTmplt(const KxMolBase& src) : KxMCMolBase(), graph_(this) {
    confs_.owner = this;
    KxBase::operator=(src);
    CopyFromMol(src);
  }
  KxMCMolTmplt& operator=(const KxMCMolTmplt&) = delete;
  ~KxMCMolTmplt() override = default;

  // The molecule's operations.
  void Clear() override {
    graph_.ClearStorage();
    confs_.Destroy();
    KxBase::Clear();
    Add(new Conf(this));
  }
  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId || KxMCMolBase::IsA(id); }
  KxMCMolBase* CreateCopy() const override { return new KxMCMolTmplt(*this); }
  bool Copy(const KxMolBase& src) override { return CopyFromMol(src); }
  void ClearData() override { KxBase::Clear(); }
  unsigned NumAtoms() const override { return graph_.NumAtoms(); }
  unsigned NumBonds() const override { return graph_.NumBonds(); }
  unsigned Count(unsigned kind) const override {
    if (unsigned n = graph_.Count(kind)) return n;
    switch (kind) {
      case 1: return NumAtoms();
      case 2: return NumBonds();
      case 3: return NumConfs();
      default: return 0;
    }
  }
  bool HasAtoms() const override { return graph_.HasAtoms() && NumConfs() != 0; }
  bool SetEnergy(double energy) override { return SetEnergy(static_cast<float>(energy)); }
  bool SetEnergy(float energy) override {
    KxConfBase* conf = Active("SetEnergy");
    return conf && conf->SetEnergy(energy);
  }
  bool SetTitle(const std::string& title) override { return graph_.SetTitle(title.data(), title.size()); }
  bool SetTitle(const char* title) override { return graph_.SetTitle(title, title ? std::strlen(title) : 0); }
  bool SetCoords(const long double* xyz) override { return SetAll("SetCoords", xyz); }
  bool SetCoords(const double* xyz) override { return SetAll("SetCoords", xyz); }
  bool SetCoords(const float* xyz) override { return SetAll("SetCoords", xyz); }
  bool SetCoords(const KxHalfFloat* xyz) override { return SetAll("SetCoords", xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const long double* xyz) override { return SetOne(atom, xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const double* xyz) override { return SetOne(atom, xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const float* xyz) override { return SetOne(atom, xyz); }
  bool SetAtomCoords(const KxAtomBase* atom, const KxHalfFloat* xyz) override { return SetOne(atom, xyz); }
  bool ClearCoords() override {
    KxConfBase* conf = Active("ClearCoords");
    return conf && conf->ClearCoords();
  }
  double GetEnergy() const override {
    KxConfBase* conf = Active("GetEnergy");
    if (!conf) return 0.0;
    double energy = conf->GetEnergy();
    if (std::isnan(energy)) {
      KxSystem::KxWarning("KxMol::GetEnergy() : is a NaN");
      return 0.0;
    }
    return energy;
  }
  unsigned GetMaxAtomIdx() const override { return graph_.GetMaxAtomIdx(); }
  unsigned GetMaxBondIdx() const override { return graph_.GetMaxBondIdx(); }
  const char* GetTitle() const override {
    const char* own = graph_.GetTitle();
    if (*own) return own;
    KxConfBase* conf = GetActive();
    if (conf && conf->HasTitle() && *conf->GetTitle()) return conf->GetTitle();
    return own;
  }
  KxAtomBase* GetAtom(const KxUnaryPredicate<KxAtomBase>& pred) const override { return graph_.GetAtom(pred); }
  KxBondBase* GetBond(const KxAtomBase* a, const KxAtomBase* b) const override { return graph_.GetBond(a, b); }
  KxBondBase* GetBond(const KxUnaryPredicate<KxBondBase>& pred) const override { return graph_.GetBond(pred); }
  bool GetCoords(long double* xyz) const override { return GetAll(xyz); }
  bool GetCoords(double* xyz) const override { return GetAll(xyz); }
  bool GetCoords(float* xyz) const override { return GetAll(xyz); }
  bool GetCoords(KxHalfFloat* xyz) const override { return GetAll(xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, long double* xyz) const override { return GetOne(atom, xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, double* xyz) const override { return GetOne(atom, xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, float* xyz) const override { return GetOne(atom, xyz); }
  bool GetAtomCoords(const KxAtomBase* atom, KxHalfFloat* xyz) const override { return GetOne(atom, xyz); }
  KxAtomBase* NewAtom(const KxAtomBase& src) override {
    double xyz[3] = {0, 0, 0};
    if (const KxMolBase* from = src.GetParent()) from->GetAtomCoords(&src, xyz);
    KxAtomBase* atom = graph_.NewAtom(src);
    for (KxConfBase* c : confs_.confs) c->CopyAtomCoords(src, *atom);
    if (KxConfBase* conf = GetActive()) conf->SetAtomCoords(atom, xyz);
    return atom;
  }
  KxAtomBase* NewAtom(unsigned atomicNum) override {
    KxAtomBase* atom = graph_.NewAtom(atomicNum);
    for (KxConfBase* c : confs_.confs) c->Reserve(*atom);
    return atom;
  }
  KxBondBase* NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order) override {
    KxBondBase* bond = graph_.NewBond(bgn, end, order);
    for (KxConfBase* c : confs_.confs) c->BondAdded(*bond);
    return bond;
  }
  bool DeleteAtom(KxAtomBase* atom) override {
    ResetPerceived();
    if (!graph_.DeleteAtom(atom)) return false;
    bool ok = true;
    for (KxConfBase* c : confs_.confs)
      if (!c->IsDeleted()) ok = c->AtomDeleted(*atom) && ok;
    return ok;
  }
  bool DeleteBond(KxBondBase* bond) override {
    ResetPerceived();
    if (!graph_.DeleteBond(bond)) return false;
    bool ok = true;
    for (KxConfBase* c : confs_.confs)
      if (!c->IsDeleted()) ok = c->BondDeleted(*bond) && ok;
    return ok;
  }
  bool IsDeleted(const KxBondBase* bond) const override { return bond && bond->IsDeleted(); }
  bool IsDeleted(const KxAtomBase* atom) const override { return atom && atom->IsDeleted(); }
  bool Sweep() override {
    for (KxConfBase* c : confs_.confs)
      if (!c->IsDeleted()) KxSweepGroups(*c);
    const unsigned n = NumAtoms();
    KxPlatform::KxTempArray scratch(sizeof(unsigned) * size_t(n));
    unsigned* old = static_cast<unsigned*>(scratch.data());
    unsigned i = 0;
    for (KxSystem::KxIter<KxAtomBase> it(graph_.GetAtoms()); it && i < n; ++it) old[i++] = it->GetIdx();
    if (!graph_.Sweep()) return false;
    SweepConfs();
    bool ok = true;
    for (KxConfBase* c : confs_.confs) ok = c->ReorderCoords(old) && ok;
    return ok;
  }
  bool OrderAtoms(const std::vector<KxAtomBase*>& order) override { return graph_.OrderAtoms(order); }
  bool OrderBonds(const std::vector<KxBondBase*>& order) override { return graph_.OrderBonds(order); }
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const override {
    return graph_.GetAtoms(pred);
  }
  KxIterBase<KxAtomBase>* GetAtoms() const override { return graph_.GetAtoms(); }
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const override {
    return graph_.GetBonds(pred);
  }
  KxIterBase<KxBondBase>* GetBonds() const override { return graph_.GetBonds(); }
  bool SetDimension(unsigned dim) override {
    KxConfBase* conf = Active("SetDimension");
    return conf && conf->SetDimension(dim);
  }
  unsigned GetDimension() const override {
    KxConfBase* conf = Active("GetDimension");
    return conf ? conf->GetDimension() : 0;
  }
  bool IsPerceived(unsigned bits) const override { return graph_.IsPerceived(bits); }
  bool SetPerceived(unsigned bits, bool value) override { return graph_.SetPerceived(bits, value); }
  void ResetPerceived() override { graph_.ResetPerceived(); }
  uint64_t GetChangeStamp() const override { return graph_.GetChangeStamp(); }
  void NoteChange() override { graph_.NoteChange(); }
  bool DeferAtomDataWrite(std::function<void()> write) override {
    graph_.DeferAtomDataWrite(std::move(write));
    return true;
  }
  // Groups are kept per conformer: these act on the active one.
  unsigned NumGroups() const override {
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
  bool Copy(const KxMCMolBase& src) override { return CopyFromMol(src); }
  bool CopyMolWithMaps(const KxMCMolBase& src, KxAtomBase** atomMap, KxBondBase** bondMap) override {
    // Copying onto itself would destroy the conformers it reads.
    if (&src == this) return false;
    confs_.Destroy();
    CopyGraphAndConfs(src, atomMap, bondMap);
    return true;
  }
  bool SetActive(KxConfBase* conf) override {
    if (!Holds(conf) || conf->IsDeleted()) return false;
    if (!confs_.active.empty()) confs_.active.pop_front();
    confs_.active.push_front(conf);
    return true;
  }
  KxConfBase* GetActive() const override {
    if (!confs_.active.empty()) return confs_.active.front();
    for (KxConfBase* c : confs_.confs)
      if (!c->IsDeleted()) return c;
    return nullptr;
  }
  bool PushActive(KxConfBase* conf) override {
    if (!Holds(conf) || conf->IsDeleted()) return false;
    confs_.active.push_front(conf);
    return true;
  }
  KxConfBase* PopActive() override {
    if (!confs_.active.empty()) confs_.active.pop_front();
    return GetActive();
  }
  unsigned GetMaxConfIdx() const override { return confs_.next; }
  KxConfBase* NewConf(const KxConfBase* src, const KxTrans& trans) override {
    return src ? Add(new Conf(this, *src, trans)) : nullptr;
  }
  KxConfBase* NewConf(const KxConfBase* src, const std::vector<KxTorsion>& torsions) override {
    return src ? Add(new Conf(this, *src, torsions)) : nullptr;
  }
  KxConfBase* NewConf(const KxConfBase* src) override { return src ? Add(new Conf(this, *src)) : nullptr; }
  KxConfBase* NewConf(const KxMolBase* src) override {
    return src ? Add(new Conf(this, static_cast<const KxMolBase&>(*src))) : nullptr;
  }
  KxConfBase* NewConf(const long double* xyz) override { return xyz ? Add(new Conf(this, xyz)) : nullptr; }
  KxConfBase* NewConf(const double* xyz) override { return xyz ? Add(new Conf(this, xyz)) : nullptr; }
  KxConfBase* NewConf(const float* xyz) override { return xyz ? Add(new Conf(this, xyz)) : nullptr; }
  KxConfBase* NewConf(const KxHalfFloat* xyz) override { return xyz ? Add(new Conf(this, xyz)) : nullptr; }
  KxConfBase* NewConf() override { return Add(new Conf(this)); }
  unsigned NumConfs() const override { return static_cast<unsigned>(confs_.confs.size()) - confs_.deleted; }
  // Swaps the two conformers' places in the molecule order.
  bool ExchangeConf(KxConfBase* a, KxConfBase* b) override {
    auto& v = confs_.confs;
    auto pa = std::find(v.begin(), v.end(), a), pb = std::find(v.begin(), v.end(), b);
    if (!a || !b || pa == v.end() || pb == v.end()) return false;
    std::iter_swap(pa, pb);
    return true;
  }
  KxConfBase* GetConf(const KxUnaryPredicate<KxConfBase>& pred) const override {
    KxSystem::KxIter<KxConfBase> it(GetConfs(pred));
    return it ? *it : nullptr;
  }
  void DeleteConfs() override {
    confs_.Destroy();
    std::vector<KxConfBase*>().swap(confs_.confs);
  }
  bool DeleteConf(KxConfBase* conf) override {
    // Marking another molecule's conformer would corrupt both molecules' counts.
    if (!Holds(conf)) return false;
    auto& stack = confs_.active;
    auto it = std::find(stack.begin(), stack.end(), conf);
    if (it != stack.end()) stack.erase(it);
    if (!conf->IsDeleted()) {
      ++confs_.deleted;
      conf->MarkDeleted();
    }
    return true;
  }
  bool IsDeleted(const KxConfBase* conf) const override { return conf && conf->IsDeleted(); }
  bool SweepConfs() override {
    auto& v = confs_.confs;
    if (confs_.deleted) {
      confs_.deleted = 0;
      // Every stack entry of a conformer about to be destroyed goes, not only the first.
      auto& stack = confs_.active;
      stack.erase(std::remove_if(stack.begin(), stack.end(), [](KxConfBase* c) { return c->IsDeleted(); }),
                  stack.end());
      auto kept = std::stable_partition(v.begin(), v.end(), [](KxConfBase* c) { return !c->IsDeleted(); });
      for (auto it = kept; it != v.end(); ++it) delete *it;
      v.erase(kept, v.end());
    }
    for (size_t i = 0; i < v.size(); ++i) v[i]->SetIdx(static_cast<int>(i));
    confs_.next = static_cast<uint32_t>(v.size());
    return true;
  }
  // The given conformers of this molecule first, each once, then the rest in their old order.
  bool OrderConfs(const std::vector<KxConfBase*>& order) override {
    auto& v = confs_.confs;
    const unsigned n = confs_.next;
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
      if (idx >= n || byIdx[idx] != c) continue;
      result.push_back(c);
      byIdx[idx] = nullptr;
    }
    for (KxConfBase* c : v)
      if (unsigned(c->GetIdx()) >= n || byIdx[c->GetIdx()] == c) result.push_back(c);
    v.swap(result);
    return true;
  }
  KxIterBase<KxConfBase>* GetConfs(const KxUnaryPredicate<KxConfBase>& pred) const override {
    using Iter = KxSystem::KxPredVectorPtrIter<KxUnaryPredicate<KxConfBase>>;
    if (!confs_.deleted) return new Iter(&confs_.confs, pred);
    return new Iter(&confs_.confs, KxSystem::KxAnd<KxConfBase>(NotDeletedConf<T, D>(), pred));
  }
  KxIterBase<KxConfBase>* GetConfs() const override {
    if (!confs_.deleted) return new KxSystem::KxVectorPtrIter<KxConfBase>(&confs_.confs);
    return new KxSystem::KxPredVectorPtrIter<NotDeletedConf<T, D>>(&confs_.confs, NotDeletedConf<T, D>());
  }
  void ClearGraph() override {
    graph_.ClearStorage();
    KxBase::Clear();
  }
  bool ResetConfs() override {
    confs_.Destroy();
    Add(new Conf(this));
    return true;
  }
  const char* GetMCMolTitle() const override { return graph_.GetTitle(); }

 private:
  // Adopts conf: the next index, the end of the order, and the top of the stack when it is the
  // only conformer.
  KxConfBase* Add(KxConfBase* conf) {
    std::unique_ptr<KxConfBase> held(conf);
    confs_.confs.reserve(confs_.confs.size() + 1);
    conf->SetIdx(static_cast<int>(confs_.next++));
    confs_.confs.push_back(held.release());
    // A copy of a marked conformer arrives marked; the count must stay equal to the marks.
    if (conf->IsDeleted()) ++confs_.deleted;
    if (confs_.confs.size() == 1 && !conf->IsDeleted()) {
      if (!confs_.active.empty()) confs_.active.pop_front();
      confs_.active.push_front(conf);
    }
    return conf;
  }
  bool Holds(const KxConfBase* conf) const {
    if (!conf || conf->GetMCMol() != this) return false;
    const auto& v = confs_.confs;
    const unsigned idx = static_cast<unsigned>(conf->GetIdx());
    if (idx < v.size() && v[idx] == conf) return true;
    return std::find(v.begin(), v.end(), conf) != v.end();
  }
  KxConfBase* Active(const char* op) const {
    KxConfBase* conf = GetActive();
    if (!conf) KxSystem::KxWarning("KxMol::%s() : no active conformer", op);
    return conf;
  }
  template <class U>
  bool SetAll(const char* op, const U* xyz) {
    KxConfBase* conf = Active(op);
    return conf && conf->SetCoords(xyz);
  }
  template <class U>
  bool SetOne(const KxAtomBase* atom, const U* xyz) {
    KxConfBase* conf = Active("SetAtomCoords");
    return conf && conf->SetAtomCoords(atom, xyz);
  }
  template <class U>
  bool GetAll(U* xyz) const {
    if (KxConfBase* conf = Active("GetCoords")) return conf->GetCoords(xyz);
    if (xyz) std::fill(xyz, xyz + 3 * size_t(GetMaxAtomIdx()), U());
    return false;
  }
  template <class U>
  bool GetOne(const KxAtomBase* atom, U* xyz) const {
    if (KxConfBase* conf = Active("GetAtomCoords")) return conf->GetAtomCoords(atom, xyz);
    if (xyz) std::fill(xyz, xyz + 3, U());
    return false;
  }

  // The graph through the maps (without coordinates), the own title, then a copy of every
  // unmarked conformer, the copy of src's active conformer active.
  void CopyGraphAndConfs(const KxMCMolBase& src, KxAtomBase** atomMap, KxBondBase** bondMap) {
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
    const char* title = src.GetMCMolTitle();
    graph_.SetTitle(title, std::strlen(title));
    confs_.Destroy();
    const KxConfBase* srcActive = src.GetActive();
    for (KxSystem::KxIter<KxConfBase> it(src.GetConfs()); it; ++it) {
      KxConfBase* copy = NewConf(static_cast<const KxConfBase*>(*it));
      if (it->NumGroups() != 0) {
        KxDeleteGroupList(*copy);
        KxCopyGroups(*copy, **it, atomMap, bondMap);
      }
      if (*it == srcActive) SetActive(copy);
    }
  }
  // One conformer holding src's coordinates, energy, dimension, data and title; the molecule
  // keeps src's data but its SD pairs, which travel on the conformer.
  bool CopyFromMol(const KxMolBase& src) {
    if (&src == this) return true;
    // A conformer of this molecule is destroyed below: copy from a snapshot of it.
    std::unique_ptr<KxMolBase> snapshot;
    if (src.IsA(KxConfBase::KxClassId) && static_cast<const KxConfBase&>(src).GetMCMol() == this)
      snapshot.reset(src.CreateMolCopy());
    const KxMolBase& from = snapshot ? *snapshot : src;
    confs_.Destroy();
    std::vector<KxAtomBase*> atomMap(from.GetMaxAtomIdx());
    std::vector<KxBondBase*> bondMap(from.GetMaxBondIdx());
    graph_.Copy(from, false, false, atomMap.data(), bondMap.data());
    confs_.Destroy();
    KxConfBase* conf = NewConf(&from);
    KxClearSDData(*this);
    static_cast<KxBase&>(*conf) = from;
    KxDeleteGroupList(*conf);
    if (from.NumGroups() != 0) KxCopyGroups(*conf, from, atomMap.data(), bondMap.data());
    conf->SetTitle(from.GetTitle());
    return true;
  }

  ConfPart confs_;
  Graph graph_;
};

template <class T>
using KxMCMolOf = KxMCMolTmplt<T, 3, KxDefaultMolImpl, KxMCMolImpl<T, 3>, KxCartConf<T>>;

extern template class KxMCMolTmplt<float, 3, KxDefaultMolImpl, KxMCMolImpl<float, 3>, KxCartConf<float>>;
extern template class KxMCMolTmplt<double, 3, KxDefaultMolImpl, KxMCMolImpl<double, 3>, KxCartConf<double>>;
extern template class KxMCMolTmplt<long double, 3, KxDefaultMolImpl, KxMCMolImpl<long double, 3>,
                                   KxCartConf<long double>>;
extern template class KxMCMolTmplt<KxHalfFloat, 3, KxDefaultMolImpl, KxMCMolImpl<KxHalfFloat, 3>,
                                   KxCartConf<KxHalfFloat>>;

}  // namespace KxChem
