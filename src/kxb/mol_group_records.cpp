/*
 * Saves the groups of molecules and conformers as tagged binary records and rebuilds them from
 * such records. One payload lists each group's type name with its atoms and bonds; the other
 * carries the generic data of the groups, keyed by group position. Because that key is only a
 * position, the group record has to be read into a molecule before the data record. The same
 * payload functions serve both cases through function pointers: a plain molecule gets one record
 * per tag, a multi-conformer molecule one per conformer, led by the conformer's position. Payloads
 * are built in memory first and written as whole records.
 */
#include "kxb/mol_group_records.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "chem/model/group_base.h"
#include "kxb/byte_order_marks.h"
#include "kxb/conf_record_payload.h"
#include "kxb/generic_data_kxb.h"
#include "kxb/input_holds.h"
#include "kxb/kxb_count_read.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/payload_streams.h"
#include "kxb/whole_record_write.h"
#include "platform/byte_swap_io.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxConfBase;
using KxChem::KxGroupBase;
using KxChem::KxMCMolBase;
using KxChem::KxMolBase;

namespace {

constexpr const char kGroupTag[] = "KxGroup";
constexpr const char kGroupPODTag[] = "KxGroupPOD";

// The type is stored as its name, so a type without one cannot be kept: it would be written with
// length 0, which ReadGroupType turns into 0 and ReadGroups answers by failing the whole record.
bool IsStorableGroup(const KxGroupBase& group) {
  return !group.IsEmpty() && !group.IsDeleted() && *KxChem::KxGroupTypeName(group.GetGroupType()) != '\0';
}

// The storable groups of a molecule or conformer in group order; none for one without atoms.
std::vector<KxGroupBase*> StorableGroups(const KxMolBase& mol) {
  // Both payload writers take their groups from here, so position j in the data payload means the
  // j-th group of the group payload. The pointers still belong to the molecule.
  std::vector<KxGroupBase*> groups;
  if (mol.NumAtoms() == 0 || mol.NumGroups() == 0) return groups;
  for (KxIter<KxGroupBase> g(mol.GetGroups()); g; ++g)
    if (IsStorableGroup(**g)) groups.push_back(*g);
  return groups;
}

// Positions in iterator order by index; kNoOrdinal for indices not in the iteration.
constexpr std::uint32_t kNoOrdinal = UINT32_MAX;

// Indices may have gaps while ordinals do not. With maxIdx 4 and elements at indices 0, 2 and 3,
// the result is 0, kNoOrdinal, 1, 2. maxIdx is an exclusive bound.
template <class E>
std::vector<std::uint32_t> OrdinalsByIdx(KxIterBase<E>* walk, unsigned maxIdx) {
  std::vector<std::uint32_t> ordinals(maxIdx, kNoOrdinal);
  std::uint32_t n = 0;
  for (KxIter<E> e(walk); e; ++e, ++n)
    if (e->GetIdx() < maxIdx) ordinals[e->GetIdx()] = n;
  return ordinals;
}

// The group's undeleted members of the molecule, as ordinals in the group's member order.
template <class E>
void WriteMemberOrdinals(KxPlatform::kxostream& out, KxIterBase<E>* members, const std::vector<std::uint32_t>& ordinals) {
  // The members are collected before anything is written, because the count goes first and must
  // cover only those that have an ordinal.
  std::vector<std::uint32_t> listed;
  for (KxIter<E> m(members); m; ++m) {
    const unsigned idx = m->GetIdx();
    if (idx < ordinals.size() && ordinals[idx] != kNoOrdinal) listed.push_back(ordinals[idx]);
  }
  KXBWriteDataLength(out, static_cast<unsigned>(listed.size()));
  // The ordinals go out in the machine's own byte order; the mark in front of the groups lets the
  // reader decide whether to swap them.
  out.write(listed.data(), listed.size() * sizeof(std::uint32_t));
}

// The "KxGroup" payload of a molecule or conformer; false when it has no storable group.
bool WriteGroupPayload(KxPlatform::kxostream& out, const KxMolBase& mol) {
  const std::vector<KxGroupBase*> groups = StorableGroups(mol);
  if (groups.empty()) return false;
  // The ordinal tables are built once and shared by all groups, so each member costs one lookup
  // instead of a walk over the molecule.
  const std::vector<std::uint32_t> atomOrdinals = OrdinalsByIdx(mol.GetAtoms(), mol.GetMaxAtomIdx());
  const std::vector<std::uint32_t> bondOrdinals = OrdinalsByIdx(mol.GetBonds(), mol.GetMaxBondIdx());
  KXBWriteDataLength(out, static_cast<unsigned>(groups.size()));
  out.put(1);  // the integer byte-order mark
  for (const KxGroupBase* g : groups) {
    const char* type = KxChem::KxGroupTypeName(g->GetGroupType());
    const unsigned typeLength = static_cast<unsigned>(std::strlen(type));
    KXBWriteDataLength(out, typeLength);
    // The name is written without a terminator; the length in front delimits it.
    out.write(type, typeLength);
    WriteMemberOrdinals(out, g->GetAtoms(), atomOrdinals);
    WriteMemberOrdinals(out, g->GetBonds(), bondOrdinals);
  }
  return true;
}

// The "KxGroupPOD" payload; false when there is no storable group, or with ok cleared when a
// group's data cannot be written.
bool WriteGroupPODPayload(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler& handler, bool& ok) {
  const std::vector<KxGroupBase*> groups = StorableGroups(mol);
  if (groups.empty()) return false;
  // The entries are gathered apart from out because their count precedes them and is known only
  // after every group has been tried.
  KxKXBOutputLoan entries;
  unsigned count = 0;
  for (unsigned j = 0; j < groups.size(); ++j) {
    KxKXBOutputLoan block;
    if (!KxWriteGenericDataKXB(block.stream(), *groups[j], "", handler)) {
      ok = false;
      return false;
    }
    const std::string& bytes = block.bytes();
    // Groups without data get no entry, which is why each entry names its position. If only the
    // third of three groups has data, the payload is count 1, then position 2, the byte length and
    // the bytes.
    if (bytes.empty()) continue;
    KXBWriteDataLength(entries.stream(), j);
    KXBWriteDataLength(entries.stream(), static_cast<std::uint64_t>(bytes.size()));
    entries.stream().write(bytes);
    ++count;
  }
  KXBWriteDataLength(out, count);
  out.write(entries.bytes());
  // This is true even with a count of 0, so a molecule with storable groups but no data still gets
  // a record, which ReadGroupData accepts.
  return true;
}

using PayloadWriter = bool (*)(KxPlatform::kxostream&, const KxMolBase&, const KxBinaryIOHandler&, bool&);

// Fits WriteGroupPayload to the PayloadWriter signature. It leaves ok alone, so a false result
// here means only that there is nothing to store.
bool GroupPayload(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&, bool&) {
  return WriteGroupPayload(out, mol);
}

bool WriteMolGroupRecord(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler& handler,
                         const char* tag, PayloadWriter payloadWriter) {
  // Multi-conformer molecules are left to WriteConfGroupRecords, which writes their groups
  // conformer by conformer; writing nothing counts as success.
  if (mol.IsA(KxMCMolBase::KxClassId)) return true;
  KxKXBOutputLoan payload;
  bool ok = true;
  // A false from the payload writer has two meanings: with ok still true there was nothing to
  // write and the call succeeds, with ok cleared it fails.
  if (!payloadWriter(payload.stream(), mol, handler, ok)) return ok;
  return KxWriteWholeKXBRecord(out, tag, payload.bytes());
}

// One record per conformer whose payload is not empty, behind the conformer's position.
// checkRange refuses conformers with a larger index range than their molecule.
bool WriteConfGroupRecords(KxPlatform::kxostream& out, const KxMCMolBase& mol, const KxBinaryIOHandler& handler,
                           const char* tag, PayloadWriter payloadWriter, bool checkRange) {
  if (mol.NumConfs() == 0) return true;
  unsigned position = 0;
  // position advances in the loop header, so skipped conformers are counted too. If only the
  // second conformer has groups, its record carries position 1.
  for (KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf, ++position) {
    if (conf->NumGroups() == 0) continue;
    if (checkRange && (conf->GetMaxAtomIdx() > mol.GetMaxAtomIdx() || conf->GetMaxBondIdx() > mol.GetMaxBondIdx()))
      return false;
    KxKXBOutputLoan payload;
    // The position goes in before the payload is known to have content; when there is none, the
    // whole buffer is dropped and out stays untouched.
    KXBWriteDataLength(payload.stream(), position);
    bool ok = true;
    if (!payloadWriter(payload.stream(), **conf, handler, ok)) {
      if (!ok) return false;
      continue;
    }
    if (!KxWriteWholeKXBRecord(out, tag, payload.bytes())) return false;
  }
  return true;
}

// ---- reading ----

// The elements of the molecule in iterator order.
template <class E>
std::vector<E*> InOrder(KxIterBase<E>* walk) {
  // The place in this vector is the ordinal that OrdinalsByIdx gave on writing, so the molecule
  // must iterate its elements in the same order as when it was saved.
  std::vector<E*> all;
  for (KxIter<E> e(walk); e; ++e) all.push_back(*e);
  return all;
}

// count members as ordinals into all; false (status 4) for too many, a short read or an
// ordinal past the end.
template <class E>
bool ReadMembers(KxPlatform::kxistream& in, unsigned maxIdx, bool swap, const std::vector<E*>& all, std::vector<E*>& members) {
  std::uint64_t count;
  // The bound on count also keeps the byte size below from overflowing, as maxIdx is a 32-bit
  // value.
  if (!KXBReadCount(in, UINT32_MAX, count) || count > maxIdx) return false;
  // The caller reuses the same vector for every group, so the last group's members must go even
  // when this count is 0.
  members.clear();
  if (count == 0) return true;
  // Checked before the vector is sized, so a false count in a short input does not cause a large
  // allocation.
  if (!KxInputHolds(in, count * sizeof(std::uint32_t))) return false;
  std::vector<std::uint32_t> ordinals(static_cast<size_t>(count));
  if (!KxPlatform::KxReadSwapped32(in, ordinals.data(), ordinals.size() * sizeof(std::uint32_t), swap)) return false;
  members.reserve(ordinals.size());
  for (std::uint32_t ordinal : ordinals) {
    if (ordinal >= all.size()) return false;
    members.push_back(all[ordinal]);
  }
  return true;
}

// The stored type text's type, 0 for one that is not a type's name or cannot be read.
int ReadGroupType(KxPlatform::kxistream& in) {
  std::uint64_t length;
  // The longest name, "comp" or "user", has four letters.
  char text[5];
  // Lengths 1 to 4 pass, which keeps text[length] inside the array for the terminator.
  if (!KXBReadCount(in, UINT32_MAX, length) || length == 0 || length >= sizeof text) return 0;
  if (in.read(text, static_cast<size_t>(length)) != length) return 0;
  text[length] = '\0';
  return KxChem::KxGroupTypeFromName(text);
}

KXBReturn ReadGroups(KxPlatform::kxistream& in, KxMolBase& mol) {
  std::uint64_t count;
  if (!KXBReadCount(in, UINT32_MAX, count)) return KXBIncorrectSize;
  // The mark is consumed before the test for a count of 0, since the writer puts it right behind
  // the count.
  const bool swap = KxIntOrderDiffers(in.get());
  if (count == 0) return KXBSuccess;
  const std::vector<KxAtomBase*> atoms = InOrder(mol.GetAtoms());
  const std::vector<KxBondBase*> bonds = InOrder(mol.GetBonds());
  std::vector<KxAtomBase*> groupAtoms;
  std::vector<KxBondBase*> groupBonds;
  for (std::uint64_t g = 0; g < count; ++g) {
    if (in.peek() < 0) return KXBIncorrectSize;
    const int type = ReadGroupType(in);
    if (type == 0) return KXBIncorrectSize;
    if (!ReadMembers(in, mol.GetMaxAtomIdx(), swap, atoms, groupAtoms)) return KXBIncorrectSize;
    if (!ReadMembers(in, mol.GetMaxBondIdx(), swap, bonds, groupBonds)) return KXBIncorrectSize;
    // A group can lose all its members on writing when none has an ordinal; it is passed over here
    // rather than treated as an error.
    if (groupAtoms.empty() && groupBonds.empty()) continue;
    // A failure stops the reading but removes nothing: groups made from earlier entries are not
    // taken back.
    if (!mol.NewGroup(static_cast<unsigned>(type), groupAtoms, groupBonds)) return KXBIncorrectSize;
  }
  return KXBSuccess;
}

KXBReturn ReadGroupData(KxPlatform::kxistream& in, KxMolBase& mol) {
  std::uint64_t count;
  if (!KXBReadCount(in, UINT32_MAX, count)) return KXBIncorrectSize;
  for (std::uint64_t e = 0; e < count; ++e) {
    if (in.peek() < 0) return KXBIncorrectSize;
    std::uint64_t position;
    // Counted before stepping, so that no position walks the iterator on for long.
    if (!KXBReadCount(in, UINT32_MAX, position) || position >= mol.NumGroups()) return KXBIncorrectSize;
    // A new iterator for each entry counts from the first group again, so entries need not be in
    // ascending order.
    KxIter<KxGroupBase> group(mol.GetGroups());
    group.Get()->StepForward(static_cast<unsigned>(position));
    if (!group) return KXBIncorrectSize;
    if (*KxChem::KxGroupTypeName(group->GetGroupType()) == '\0') return KXBNoParentClass;
    std::uint64_t length;
    if (!KXBReadCount(in, UINT32_MAX, length)) return KXBIncorrectSize;
    const unsigned char* block = length ? KxKXBLoanedBytes(in, length) : nullptr;
    if (length && !block) return KXBIncorrectSize;
    // The data reader gets a stream over this entry's bytes alone, while in goes on to the next
    // entry.
    KxKXBInputLoan blockLoan(block, static_cast<size_t>(length));
    const KXBReturn status = KxReadGenericDataKXBDefault(blockLoan.stream(), **group, length);
    if (status != KXBSuccess) return status;
  }
  return KXBSuccess;
}

using PayloadReader = KXBReturn (*)(KxPlatform::kxistream&, KxMolBase&);

KXBReturn ReadMolGroupRecord(KxPlatform::kxistream& in, KxMolBase& mol, size_t length, PayloadReader payloadReader) {
  if (length == 0) return KXBSuccess;
  // The payload is declared before the loan that points into it, so it is destroyed after it.
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  return payloadReader(loan.stream(), mol);
}

KXBReturn ReadConfGroupRecord(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length, PayloadReader payloadReader) {
  if (length == 0) return KXBSuccess;
  KxConfRecordPayload payload;
  const KXBReturn status = payload.Open(in, mol, length);
  // The payload readers expect the group count first, so Body() has to start behind the conformer
  // position that WriteConfGroupRecords put in front.
  return status == KXBSuccess ? payloadReader(payload.Body(), payload.Conf()) : status;
}

}  // namespace

KXBReturn KxMolKxGroupBaseReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                        const KxBinaryIOHandler&) const {
  return ReadMolGroupRecord(in, mol, length, ReadGroups);
}

bool KxMolKxGroupBaseWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol,
                                     const KxBinaryIOHandler& handler) const {
  return WriteMolGroupRecord(out, mol, handler, kGroupTag, GroupPayload);
}

KXBReturn KxMolKxGroupPODReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                       const KxBinaryIOHandler&) const {
  return ReadMolGroupRecord(in, mol, length, ReadGroupData);
}

bool KxMolKxGroupPODWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol,
                                    const KxBinaryIOHandler& handler) const {
  return WriteMolGroupRecord(out, mol, handler, kGroupPODTag, WriteGroupPODPayload);
}

KXBReturn KxMCMolKxGroupBaseReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                          const KxBinaryIOHandler&) const {
  return ReadConfGroupRecord(in, mol, length, ReadGroups);
}

bool KxMCMolKxGroupBaseWriteFxn::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                       const KxBinaryIOHandler& handler) const {
  return WriteConfGroupRecords(out, mol, handler, kGroupTag, GroupPayload, true);
}

KXBReturn KxMCMolKxGroupPODReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                         const KxBinaryIOHandler&) const {
  return ReadConfGroupRecord(in, mol, length, ReadGroupData);
}

bool KxMCMolKxGroupPODWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol,
                                      const KxBinaryIOHandler& handler) const {
  const auto* mcmol = dynamic_cast<const KxMCMolBase*>(&mol);
  // A molecule without conformers is a success with nothing written, the counterpart of the test
  // in WriteMolGroupRecord; between them, a molecule gets its data records from one of the two
  // writers only.
  if (!mcmol) return true;
  // The index range check is off because this payload holds group positions and no atom or bond
  // ordinals.
  return WriteConfGroupRecords(out, *mcmol, handler, kGroupPODTag, WriteGroupPODPayload, false);
}

}  // namespace KxSystem
