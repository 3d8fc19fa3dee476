// The compact database multi-conformer molecule (multi-conformer type 5): a float
// multi-conformer molecule that can put itself away as the bytes of its own gzip-compressed
// multi-conformer record and come back from them.
#pragma once

#include <memory>
#include <string>

#include "chem/model/mcmol_tmplt.h"
#include "kxb/db_graph_part.h"
#include "system/error_handler.h"

namespace KxChem {

// The conformer part of KxDBMCMolTmplt: the conformer list while expanded, nothing while
// compact, and beside it the state of the compact form: the image (one KXB multi-conformer
// record of the molecule, empty until one is made) and whether the molecule was edited since
// (modified). Every edit of the molecule through its own operations sets modified; while
// compact, operations warn "KxMol::GetConfs() method is not allowed in compressed mode!" (with
// their own name) and give their failure result.
template <class ConfList>
class KxDBMCMolConfPart {
 public:
  KxDBMCMolConfPart() : m_confs(new ConfList) {}
  KxDBMCMolConfPart(const KxDBMCMolConfPart&) = delete;
  KxDBMCMolConfPart& operator=(const KxDBMCMolConfPart&) = delete;

  ConfList& List() { return *m_confs; }
  const ConfList& List() const { return *m_confs; }
  bool Usable(const char* op) const {
    if (m_confs) return true;
    KxSystem::KxWarning("KxMol::%s() method is not allowed in compressed mode!", op);
    return false;
  }
  bool Edit(const char* op) {
    if (!Usable(op)) return false;
    m_modified = true;
    return true;
  }

  bool IsExpanded() const { return m_confs != nullptr; }
  // An empty list when compact.
  void Expand(KxMCMolBase* owner) {
    if (m_confs) return;
    m_confs.reset(new ConfList);
    m_confs->owner = owner;
  }
  // Destroys the conformers.
  void Drop() { m_confs.reset(); }

  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }
  std::string& Image() { return m_image; }
  const std::string& GetImage() const { return m_image; }

 private:
  bool m_modified = false;
  std::string m_image;
  std::unique_ptr<ConfList> m_confs;
};

template <class T>
struct KxDBMCMolTypeText;
template <>
struct KxDBMCMolTypeText<float> {
  static constexpr const char* text =
      "class KxChem::KxDBMCMolTmplt<float,3,class KxChem::KxMolBaseImpl<class KxChem::KxAtomTmplt<class "
      "KxChem::KxAtomBaseImpl>,class KxChem::KxBondTmplt<class KxChem::KxBondBaseImpl> >,class "
      "KxChem::KxMCMolImpl<float,3>,class KxChem::KxConfTmplt<float,3,class KxChem::KxConfCartImpl<float,3> > >";
};

// Graph is the graph storage and ConfList the conformer list it holds while expanded. Every
// operation works on the expanded form as the multi-conformer molecule's does (KxMCMolTmplt),
// but for those below; the compact form is not decoded on demand: UnCompress first.
//
// Compact, the molecule holds its image alone (no atoms, bonds, conformers or generic data).
// Usable while compact: the destructor, Clear, GetClassId, IsA, ClearData, Compress,
// UnCompress, HasAtoms (false), both CreateCopy (a compact copy with the same image), and
// Copy(const KxMCMolBase&) and CopyMolWithMaps, which expand the molecule by filling it.
//
// The records are written and read through process-wide handlers filled with the standard
// record set (KxBinaryIOHandler::SetupDefaults(true, false)), made once and never destroyed.
template <class T, unsigned D, class Graph, class ConfList, class Conf>
class KxDBMCMolTmplt final : public KxMCMolForwarder<T, D, KxDBGraphPart<Graph>, KxDBMCMolConfPart<ConfList>, Conf> {
  using Forwarder = KxMCMolForwarder<T, D, KxDBGraphPart<Graph>, KxDBMCMolConfPart<ConfList>, Conf>;

 public:
  using KxSelf = KxDBMCMolTmplt;
  static constexpr const char* KxTypeText = KxDBMCMolTypeText<T>::text;
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  // Expanded, with one empty conformer, active; modified set, so that the first Compress
  // encodes.
  KxDBMCMolTmplt();
  // The generic data, modified flag and image of src, and, when src is expanded, its graph and
  // conformers; a compact source gives a compact copy.
  KxDBMCMolTmplt(const KxDBMCMolTmplt& src);
  // One conformer holding what src presents, as the multi-conformer molecule makes it; modified
  // clear.
  explicit KxDBMCMolTmplt(const KxMolBase& src);
  KxDBMCMolTmplt& operator=(const KxDBMCMolTmplt&) = delete;
  ~KxDBMCMolTmplt() override = default;

  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId || KxMCMolBase::IsA(id); }
  KxMCMolBase* CreateCopy() const override { return new KxDBMCMolTmplt(*this); }
  // A default molecule, as of any multi-conformer molecule; refused while compact (an empty
  // default molecule, with the warning).
  KxMolBase* CreateMolCopy() const override;

  // Sets modified and empties the image; expanded afterwards with one empty active conformer.
  void Clear() override;
  void ClearData() override;
  // As the multi-conformer molecule's, but the SD pairs of src stay on the molecule as well as
  // on its conformer.
  bool Copy(const KxMolBase& src) override;
  bool Copy(const KxMCMolBase& src) override;
  bool CopyMolWithMaps(const KxMCMolBase& src, KxAtomBase** atomMap, KxBondBase** bondMap) override;
  // Whether the graph has an atom not marked deleted; false while compact, without a warning.
  bool HasAtoms() const override;
  // The active conformer's energy, or 0.0 without one.
  double GetEnergy() const override;

  // Makes the molecule compact, encoding it when modified is set or when it has no image and
  // holds anything (atoms, a title, generic data, conformers beyond one bare one): then the
  // image is replaced and modified cleared. False, and still expanded with image and modified
  // as they were, when the writer fails. The expanded form goes with the molecule's generic
  // data. True when already compact.
  bool Compress() override;
  // Makes the molecule expanded: one empty active conformer, filled from the image when there is
  // one (the first record; bytes after it are not read), modified cleared and the image kept.
  // False when the record cannot be read: the molecule is left expanded with what was read,
  // the image and modified unchanged. True when already expanded.
  bool UnCompress() override;

  bool IsExpanded() const { return this->confs_.IsExpanded(); }
  bool IsModified() const { return this->confs_.IsModified(); }
  const std::string& GetImage() const { return this->confs_.GetImage(); }

 private:
  void ExpandParts() {
    this->graph_.Expand();
    this->confs_.Expand(this);
  }
  void DropParts() {
    KxBase::Clear();
    this->graph_.Drop();
    this->confs_.Drop();
  }
  // Nothing an encoding would keep: what UnCompress of an empty image gives back.
  bool HoldsNothing() const;
};

using KxDBMCMol = KxDBMCMolTmplt<float, 3, KxDefaultMolImpl, KxMCMolImpl<float, 3>, KxCartConf<float>>;

extern template class KxMCMolForwarder<float, 3, KxDBGraphPart<KxDefaultMolImpl>,
                                       KxDBMCMolConfPart<KxMCMolImpl<float, 3>>, KxCartConf<float>>;
extern template class KxDBMCMolTmplt<float, 3, KxDefaultMolImpl, KxMCMolImpl<float, 3>, KxCartConf<float>>;

}  // namespace KxChem
