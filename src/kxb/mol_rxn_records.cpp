/*
 * Writes and reads the reaction data of molecules and conformers. Both write functors build a
 * payload apart through WriteRxnPayload and hand it on as one record; both read functors get hold
 * of the payload first and then run ReadRxnPayload over it. The conformer forms differ only in the
 * position that leads the payload and picks the conformer. Values go out in the machine's own byte
 * order, so the mark written before them decides whether the reader swaps.
 */
#include "kxb/mol_rxn_records.h"

#include <cstdint>
#include <vector>

#include "kxb/byte_order_marks.h"
#include "kxb/conf_record_payload.h"
#include "kxb/input_holds.h"
#include "kxb/kxb_count_read.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/payload_streams.h"
#include "kxb/whole_record_write.h"
#include "platform/byte_swap_io.h"
#include "platform/memory_stream.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxAtomBase;
using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using KxChem::KxMolBase;

namespace {

// The functors' GetTag in the header repeats this text, so the two must change together.
constexpr const char kRxnTag[] = "KxMolRxnComponent";

// One value per atom in atom order, or the length 0 alone when all are 0.
void WriteRxnArray(KxPlatform::kxostream& out, const std::vector<std::uint32_t>& values) {
  bool any = false;
  for (std::uint32_t v : values) any = any || v != 0;
  if (!any) {
    KXBWriteDataLength(out, 0u);
    return;
  }
  // The length counts bytes, not atoms: three atoms give 12.
  KXBWriteDataLength(out, static_cast<std::uint64_t>(values.size()) * sizeof(std::uint32_t));
  out.write(values.data(), values.size() * sizeof(std::uint32_t));
}

// The payload of a molecule or conformer; false when it is not a reaction with atoms.
bool WriteRxnPayload(KxPlatform::kxostream& out, const KxMolBase& mol) {
  // Tested before anything is put out. The conformer writer has its position in the payload by
  // then, and drops it together with the payload.
  if (!mol.HasAtoms() || !mol.IsRxn()) return false;
  std::vector<std::uint32_t> roles, maps;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    roles.push_back(a->GetRxnRole());
    maps.push_back(a->GetMapIdx());
  }
  KXBWriteDataLength(out, 1u);
  out.put(1);  // the integer byte-order mark
  WriteRxnArray(out, roles);
  WriteRxnArray(out, maps);
  return true;
}

// Reads one array of 4 bytes per atom, or nothing for the length 0; false (status 4) otherwise.
bool ReadRxnArray(KxPlatform::kxistream& in, unsigned atoms, bool swap, const char* corrupt,
                  std::vector<std::uint32_t>& values) {
  std::uint64_t length;
  if (!KXBReadCount(in, UINT32_MAX, length)) return false;
  // The caller passes the same vector for roles and maps. Without this, a map length of 0 would
  // leave the roles in it, and they would be set as map indices.
  values.clear();
  if (length == 0) return true;
  if (length != std::uint64_t(atoms) * sizeof(std::uint32_t)) {
    KxWarning("%s", corrupt);
    return false;
  }
  // Comes before the resize, so that a length the input cannot meet costs no allocation.
  if (!KxInputHolds(in, length)) return false;
  values.resize(atoms);
  return KxPlatform::KxReadSwapped32(in, values.data(), static_cast<size_t>(length), swap);
}

KXBReturn ReadRxnPayload(KxPlatform::kxistream& in, KxMolBase& mol) {
  std::uint64_t marker;
  // The writer puts 1 here, but any marker other than 0 is accepted.
  if (!KXBReadCount(in, UINT32_MAX, marker) || marker == 0) return KXBIncorrectSize;
  // Takes the mark's byte off the stream, so it has to stand between the marker and the first
  // array. The result serves both arrays.
  const bool swap = KxIntOrderDiffers(in.get());
  mol.SetRxn(true);
  const unsigned atoms = mol.NumAtoms();
  std::vector<std::uint32_t> values;
  // Roles are set before the maps are read, so a bad map array fails the read with the new roles
  // in place. An array of length 0 sets nothing: atoms keep the values they had.
  if (!ReadRxnArray(in, atoms, swap, "size of atom role array appears to be corrupt", values)) return KXBIncorrectSize;
  if (!values.empty()) {
    size_t i = 0;
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a && i < values.size(); ++a) a->SetRxnRole(values[i++]);
  }
  if (!ReadRxnArray(in, atoms, swap, "size of atom aamap array appears to be corrupt", values)) return KXBIncorrectSize;
  if (!values.empty()) {
    size_t i = 0;
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a && i < values.size(); ++a) a->SetMapIdx(values[i++]);
  }
  return KXBSuccess;
}

}  // namespace

KXBReturn KxMolRxnComponentReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                         const KxBinaryIOHandler&) const {
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  // Declared after payload, so it is destroyed first and does not outlast the bytes it was given.
  KxKXBInputLoan loan(payload.data(), payload.size());
  return ReadRxnPayload(loan.stream(), mol);
}

bool KxMolRxnComponentWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol,
                                      const KxBinaryIOHandler&) const {
  if (mol.IsA(KxMCMolBase::KxClassId)) return true;
  KxKXBOutputLoan payload;
  if (!WriteRxnPayload(payload.stream(), mol)) return true;
  return KxWriteWholeKXBRecord(out, kRxnTag, payload.bytes());
}

KXBReturn KxMCMolRxnComponentReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                           const KxBinaryIOHandler&) const {
  if (length == 0) return KXBSuccess;
  KxConfRecordPayload payload;
  const KXBReturn status = payload.Open(in, mol, length);
  return status == KXBSuccess ? ReadRxnPayload(payload.Body(), payload.Conf()) : status;
}

bool KxMCMolRxnComponentWriteFxn::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                        const KxBinaryIOHandler&) const {
  unsigned position = 0;
  // The position also advances past conformers that are skipped. If only the second of two is a
  // reaction, its record carries 1, the number the reader looks up.
  for (KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf, ++position) {
    KxKXBOutputLoan payload;
    KXBWriteDataLength(payload.stream(), position);
    if (!WriteRxnPayload(payload.stream(), **conf)) continue;
    if (!KxWriteWholeKXBRecord(out, kRxnTag, payload.bytes())) return false;
  }
  return true;
}

}  // namespace KxSystem
