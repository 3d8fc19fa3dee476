#include "kxb/db_mol.h"

#include "chem/model/group_list.h"
#include "chem/model/mol_factory.h"
#include "kxb/db_mol_handlers.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "system/container.h"

namespace KxChem {

template class KxMolForwarder<KxMolBase, KxMolBaseDBImpl>;
template class KxMolTmplt<KxMolBaseDBImpl>;

void KxMolBaseDBImpl::ClearStorage() {
  m_modified = true;
  std::string().swap(m_image);
  KxDBGraphPart::ClearStorage();
}

bool KxMolBaseDBImpl::Copy(const KxMolBase& src, bool copyCoords, bool copyGroups, KxAtomBase** atomMap,
                           KxBondBase** bondMap) {
  if (Refused("KxMolBase::Copy()")) return false;
  m_modified = true;
  return m_graph->Copy(src, copyCoords, copyGroups, atomMap, bondMap);
}

bool KxMolBaseDBImpl::CopyPart(const KxMolBaseDBImpl& src) {
  m_modified = src.m_modified;
  m_image = src.m_image;
  if (!src.IsExpanded()) {
    Drop();
    return true;
  }
  return m_graph->Copy(*src.m_owner, true, true);
}

KxAtomBase* KxMolBaseDBImpl::NewAtom(unsigned atomicNum) {
  if (Refused("KxMolBase::NewAtom()")) return nullptr;
  m_modified = true;
  return m_graph->NewAtom(atomicNum);
}

KxAtomBase* KxMolBaseDBImpl::NewAtom(const KxAtomBase& src) {
  if (Refused("KxMolBase::NewAtom()")) return nullptr;
  m_modified = true;
  return m_graph->NewAtom(src);
}

KxBondBase* KxMolBaseDBImpl::NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order) {
  if (Refused("KxMolBase::NewBond()")) return nullptr;
  m_modified = true;
  return m_graph->NewBond(bgn, end, order);
}

// The storage's deletions clear the perception word first.
bool KxMolBaseDBImpl::DeleteAtom(KxAtomBase* atom) {
  if (Refused("KxMolBase::DeleteAtom()")) return false;
  m_modified = true;
  return m_graph->DeleteAtom(atom);
}

bool KxMolBaseDBImpl::DeleteBond(KxBondBase* bond) {
  if (Refused("KxMolBase::DeleteBond()")) return false;
  m_modified = true;
  return m_graph->DeleteBond(bond);
}

bool KxMolBaseDBImpl::Compress() {
  if (!IsExpanded()) return true;
  if (m_image.empty() || m_modified) {
    KxPlatform::kxosstream out;
    if (!KxSystem::KxWriteKXBObject(out, *m_owner, KxDBMolHandler(KxDBMolOperation::kMolCompress))) return false;
    m_image = out.str();
  }
  // The groups' members are the atoms and bonds about to go; the image holds the groups.
  KxDeleteGroupList(*m_owner);
  Drop();
  return true;
}

bool KxMolBaseDBImpl::UnCompress() {
  if (IsExpanded()) return true;
  Expand();
  if (m_image.empty()) {
    m_modified = false;
    return true;
  }
  // The image repeats the generic data the molecule kept while compact, perhaps changed since:
  // what the molecule holds stays the one copy, and only the groups, whose members are the
  // atoms and bonds being read, come from the image.
  KxSystem::KxContainer kept;
  kept.CopyData(*m_owner);
  m_owner->KxBase::Clear();
  const bool modified = m_modified;
  KxPlatform::kxisstream in;
  in.open(m_image.data(), m_image.size(), false);
  const bool read = KxSystem::KxBinaryReadRecord(in, *m_owner, KxDBMolHandler(KxDBMolOperation::kMolUnCompress)) ==
                    KxSystem::KXBSuccess;
  KxGroupList groups;
  if (const KxGroupList* restored = KxGetGroupList(*m_owner)) groups = *restored;
  m_owner->CopyData(kept);
  if (!groups.empty()) KxSetGroupList(*m_owner, groups);
  // The read's own additions do not count as edits.
  m_modified = read ? false : modified;
  return read;
}

namespace {

[[maybe_unused]] const bool kDBMolRegistered = KxRegisterMolType(
    2, []() -> KxMolBase* { return new KxDBMol(); },
    [](const KxMolBase& src) -> KxMolBase* { return new KxDBMol(src); });

}  // namespace

}  // namespace KxChem
