/*
 * Writes and reads generic data, energies and dimensions of a molecule's conformers, matched by
 * position. Generic data gets one record per conformer that has some, led by that position;
 * energies and dimensions are single arrays covering all conformers, left out when they hold
 * nothing but defaults. The array readers check the sizes against the molecule before they change
 * a conformer, so the conformers must already exist when these records are read.
 */
#include "kxb/mcmol_conf_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "chem/model/conf_base.h"
#include "chem/model/has_idx.h"
#include "kxb/conf_record_support.h"
#include "kxb/generic_data_kxb.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/leading_varint.h"
#include "kxb/payload_streams.h"
#include "platform/byte_stream.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxConfBase;
using KxChem::KxMCMolBase;

namespace {

// Reverses in place, turning 0 0 0 2 into 2 0 0 0; it serves the count and the floats alike.
void ReverseBytes4(unsigned char* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

}  // namespace

bool KxMCMolConfPODWriteFxn::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                   const KxBinaryIOHandler& handler) const {
  unsigned position = 0;
  for (const KxConfBase* conf : KxConfsInOrder(mol)) {
    // The block is collected in memory first because its length precedes it in the output, and
    // because an empty block must leave no record at all.
    KxKXBOutputLoan block;
    if (!KxWriteGenericDataKXB(block.stream(), *conf, "", handler)) return false;
    const std::string& bytes = block.bytes();
    if (!bytes.empty()) {
      KXBWriteTag(out, "KxConfPOD");
      // The length covers the position as well: a 10-byte block at position 1 gives 11.
      KXBWriteDataLength(out, std::uint64_t(KXBDataLengthSize(position)) + bytes.size());
      KXBWriteDataLength(out, position);
      out.write(bytes);
    }
    // Conformers without data are counted too; otherwise later positions would name the wrong
    // conformer.
    ++position;
  }
  return true;
}

KXBReturn KxMCMolConfPODReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                      const KxBinaryIOHandler& handler) const {
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  std::uint32_t position = 0;
  if (!KxReadLeadingVarint(loan.stream(), payload.data(), position)) return KXBIncorrectSize;
  KxConfBase* conf = mol.GetConf(KxChem::KxHasIdx<KxConfBase>(position));
  if (!conf) return KXBNoParentClass;
  // What remains after the varint belongs to the block: a 13-byte payload with a one-byte position
  // leaves 12.
  const std::uint64_t block = payload.size() - static_cast<std::uint64_t>(loan.stream().tell());
  return KxReadGenericDataKXB(loan.stream(), *conf, block, handler);
}

bool KxMCMolConfEnergyWriteFxn::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                      const KxBinaryIOHandler&) const {
  const std::vector<const KxConfBase*> confs = KxConfsInOrder(mol);
  std::vector<float> energies;
  energies.reserve(confs.size());
  bool any = false;
  for (const KxConfBase* conf : confs) {
    const double e = conf->GetEnergy();
    // Decides only whether the record is written; once it is, zeros and NaNs are stored too, so
    // the array stays aligned with the conformers.
    any = any || (e != 0 && !std::isnan(e));
    energies.push_back(static_cast<float>(e));
  }
  if (!any) return true;
  const std::uint32_t count = static_cast<std::uint32_t>(energies.size());
  KXBWriteTag(out, "KxConfEnergy");
  // The 6 is one byte for each mark and four for the count, so two conformers give 14.
  KXBWriteDataLength(out, std::uint64_t(count) * 4 + 6);
  out.put(1);
  out.write(&count, sizeof count);
  out.put(0x3F);
  out.write(energies.data(), energies.size() * sizeof(float));
  return true;
}

KXBReturn KxMCMolConfEnergyReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                         const KxBinaryIOHandler&) const {
  KxKXBPayload payload;
  if (!payload.Read(in, length) || payload.size() < 6) return KXBIncorrectSize;
  unsigned char head[6];
  // Copied out because the count starts at an odd offset and may have to be reversed.
  std::memcpy(head, payload.data(), sizeof head);
  if (head[0] != 1) ReverseBytes4(head + 1);
  std::uint32_t count;
  std::memcpy(&count, head + 1, sizeof count);
  // The last check before any energy is set, so a refused record leaves the conformers unchanged.
  // It also keeps the loop below inside the payload.
  if (count != mol.NumConfs() || payload.size() != std::uint64_t(count) * 4 + 6) return KXBIncorrectSize;
  // The second mark governs the floats, independently of the first, which governs the count.
  const bool reversed = head[5] != 0x3F;
  const unsigned char* next = payload.data() + 6;
  for (KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf, next += 4) {
    unsigned char bytes[4];
    std::memcpy(bytes, next, 4);
    if (reversed) ReverseBytes4(bytes);
    float energy;
    std::memcpy(&energy, bytes, sizeof energy);
    conf->SetEnergy(energy);
  }
  return KXBSuccess;
}

bool KxMCMolConfDimensionWriteFxn::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                         const KxBinaryIOHandler&) const {
  std::string dimensions;
  bool any = false;
  for (const KxConfBase* conf : KxConfsInOrder(mol)) {
    any = any || conf->GetDimension() != 3;
    dimensions.push_back(static_cast<char>(conf->GetDimension()));
  }
  if (!any) return true;
  KXBWriteTag(out, "KxConfDimension");
  KXBWriteDataLength(out, unsigned(dimensions.size()));
  out.write(dimensions);
  return true;
}

KXBReturn KxMCMolConfDimensionReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                            const KxBinaryIOHandler&) const {
  // With one byte per conformer, this equality keeps the loop below within the payload.
  if (length != mol.NumConfs()) return KXBIncorrectSize;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  const unsigned char* next = payload.data();
  for (KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf) conf->SetDimension(*next++);
  return KXBSuccess;
}

}  // namespace KxSystem
