/*
 * Moves a multi-conformer molecule between an expanded form, with graph and conformer list, and a
 * compact form kept as a byte string. Compress writes a record only when the modified flag or a
 * missing image calls for it, then drops both parts; UnCompress rebuilds the parts and reads the
 * record into them. The two parts are expanded and dropped together, while the flag and the image
 * outlive them in the conformer part.
 */
#include "kxb/db_mcmol.h"

#include "chem/model/mol_factory.h"
#include "kxb/db_mol_handlers.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

bool HoldsData(const KxBase& object) {
  // A fresh iterator tests true only if it stands on an entry, so one test answers without walking
  // the data.
  const KxSystem::KxIter<KxBaseData> entries(object.GetDataIter());
  return static_cast<bool>(entries);
}

}  // namespace

template <class T, unsigned D, class Graph, class ConfList, class Conf>
KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::KxDBMCMolTmplt() {
  this->Add(new Conf(this));
  this->confs_.SetModified(true);
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::KxDBMCMolTmplt(const KxDBMCMolTmplt& src) : Forwarder() {
  KxBase::operator=(src);
  if (src.IsExpanded()) {
    this->CopyGraphAndConfs(src, nullptr, nullptr);
  } else {
    // The forwarder's parts start out expanded, so a compact source needs them dropped here.
    this->graph_.Drop();
    this->confs_.Drop();
  }
  // Set after the copying, so that the source's flag replaces whatever the steps above left.
  this->confs_.SetModified(src.IsModified());
  this->confs_.Image() = src.GetImage();
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::KxDBMCMolTmplt(const KxMolBase& src) : Forwarder() {
  KxBase::operator=(src);
  this->CopyFromMol(src, false);
  // The image is still empty here, so the first Compress encodes anyway if the molecule holds
  // anything.
  this->confs_.SetModified(false);
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
KxMolBase* KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::CreateMolCopy() const {
  if (!this->confs_.Usable("CreateMolCopy")) return KxCreateMol(1);
  return KxMCMolBase::CreateMolCopy();
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
void KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::Clear() {
  ExpandParts();
  this->confs_.SetModified(true);
  // Swapping with a temporary gives the buffer back, where clear() would usually keep its
  // capacity.
  std::string().swap(this->confs_.Image());
  Forwarder::Clear();
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
void KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::ClearData() {
  this->confs_.SetModified(true);
  KxBase::Clear();
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
bool KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::Copy(const KxMolBase& src) {
  return this->confs_.Edit("Copy") && this->CopyFromMol(src, true);
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
bool KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::Copy(const KxMCMolBase& src) {
  // Copying onto itself skips the expansion, which would give a compact molecule empty parts that
  // do not match its image.
  if (&src != this) ExpandParts();
  return Forwarder::Copy(src);
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
bool KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::CopyMolWithMaps(const KxMCMolBase& src, KxAtomBase** atomMap,
                                                                   KxBondBase** bondMap) {
  if (&src != this) ExpandParts();
  return Forwarder::CopyMolWithMaps(src, atomMap, bondMap);
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
bool KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::HasAtoms() const {
  // Testing IsExpanded first keeps the graph part from warning about a compact molecule.
  return IsExpanded() && this->graph_.HasAtoms();
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
double KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::GetEnergy() const {
  if (!this->confs_.Usable("GetEnergy")) return 0.0;
  const KxConfBase* conf = this->GetActive();
  return conf ? conf->GetEnergy() : 0.0;
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
bool KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::HoldsNothing() const {
  if (this->NumAtoms() != 0 || *this->GetMCMolTitle() || HoldsData(*this) || this->NumConfs() > 1) return false;
  const KxConfBase* conf = this->GetActive();
  // Without atoms there are no coordinates to lose, so the lone conformer counts only through its
  // title, data or energy: an energy of -3.2 alone is worth encoding.
  return !conf || (!(conf->HasTitle() && *conf->GetTitle()) && !HoldsData(*conf) && conf->GetEnergy() == 0.0);
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
bool KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::Compress() {
  if (!IsExpanded()) return true;
  std::string& image = this->confs_.Image();
  // An unmodified molecule with an image reuses its bytes; one without an image is encoded only if
  // it holds something.
  if (this->confs_.IsModified() || (image.empty() && !HoldsNothing())) {
    KxPlatform::kxosstream out;
    const KxMCMolBase& self = *this;
    // Returning before the image, the flag or the parts are touched keeps the molecule whole when
    // writing fails.
    if (!KxSystem::KxWriteKXBObject(out, self, KxDBMolHandler(KxDBMolOperation::kMCMolCompress))) return false;
    image = out.str();
    this->confs_.SetModified(false);
  }
  DropParts();
  return true;
}

template <class T, unsigned D, class Graph, class ConfList, class Conf>
bool KxDBMCMolTmplt<T, D, Graph, ConfList, Conf>::UnCompress() {
  if (IsExpanded()) return true;
  ExpandParts();
  // The expanded list starts empty; this bare conformer is also the whole result for an empty
  // image.
  this->Add(new Conf(this));
  const std::string& image = this->confs_.GetImage();
  if (image.empty()) {
    this->confs_.SetModified(false);
    return true;
  }
  const bool modified = this->confs_.IsModified();
  KxPlatform::kxisstream in;
  in.open(image.data(), image.size(), false);
  KxMCMolBase& self = *this;
  const bool read = KxSystem::KxBinaryReadRecord(in, self, KxDBMolHandler(KxDBMolOperation::kMCMolUnCompress)) ==
                    KxSystem::KXBSuccess;
  // The read's own additions do not count as edits.
  this->confs_.SetModified(read ? false : modified);
  return read;
}

// These instantiations match the extern template declarations in the header, so files including it
// link to the code made here.
template class KxMCMolForwarder<float, 3, KxDBGraphPart<KxDefaultMolImpl>, KxDBMCMolConfPart<KxMCMolImpl<float, 3>>,
                                KxCartConf<float>>;
template class KxDBMCMolTmplt<float, 3, KxDefaultMolImpl, KxMCMolImpl<float, 3>, KxCartConf<float>>;

namespace {

// The initializer registers type 5 during static initialization, with one factory for an empty
// molecule and one that builds from an existing molecule; the constant exists only to run it.
[[maybe_unused]] const bool kDBMCMolRegistered = KxRegisterMCMolType(
    5, []() -> KxMCMolBase* { return new KxDBMCMol(); },
    [](const KxMolBase& src) -> KxMCMolBase* { return new KxDBMCMol(src); });

}  // namespace

}  // namespace KxChem
