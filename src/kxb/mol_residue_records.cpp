#include "kxb/mol_residue_records.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "kxb/byte_order_marks.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/mol_write_survey.h"
#include "platform/byte_stream.h"
#include "platform/byte_swap_io.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/range_text.h"

namespace KxSystem {

using KxChem::KxAtomBase;
using KxChem::KxMolBase;
using KxChem::KxResidue;

namespace {

constexpr std::uint32_t kResidueIdLimit = 256;

// The entries of one payload, read front to back; every take fails rather than run past the end.
class ResidueEntryCursor {
 public:
  ResidueEntryCursor(const unsigned char* bytes, size_t size, bool swapInts, bool swapFloats)
      : m_pos(bytes), m_end(bytes + size), m_swapInts(swapInts), m_swapFloats(swapFloats) {}

  bool Bytes(void* out, size_t n) {
    if (size_t(m_end - m_pos) < n) return false;
    std::memcpy(out, m_pos, n);
    m_pos += n;
    return true;
  }
  bool Byte(char& c) { return Bytes(&c, 1); }
  bool Int(std::int32_t& v) {
    if (!Bytes(&v, 4)) return false;
    if (m_swapInts) KxPlatform::KxSwapByteOrder(&v, 1, 4);
    return true;
  }
  bool Float(float& v) {
    if (!Bytes(&v, 4)) return false;
    if (m_swapFloats) KxPlatform::KxSwapByteOrder(&v, 1, 4);
    return true;
  }
  // Lengths are stored in the writer's order and never reversed.
  bool Id(std::string& id) {
    std::uint32_t n;
    if (!Bytes(&n, 4) || n > kResidueIdLimit || size_t(m_end - m_pos) < n) return false;
    id.assign(reinterpret_cast<const char*>(m_pos), n);
    m_pos += n;
    return true;
  }
  // The name up to its zero byte. At a byte above 127 the name ends before it, the cursor moves
  // past it and why holds the range text.
  enum NameResult { kNameRead, kNameCut, kNameShort };
  NameResult Name(std::string& name, std::string& why) {
    for (const unsigned char* p = m_pos; p < m_end; ++p) {
      if (*p == 0 || !KxCheckInt8Range(*p, why)) {
        name.assign(reinterpret_cast<const char*>(m_pos), size_t(p - m_pos));
        m_pos = p + 1;
        return *p == 0 ? kNameRead : kNameCut;
      }
    }
    return kNameShort;
  }

 private:
  const unsigned char* m_pos;
  const unsigned char* const m_end;
  const bool m_swapInts;
  const bool m_swapFloats;
};

// The fields after the name; false when the entry is cut short or an id is too long.
bool ReadResidueFields(ResidueEntryCursor& in, int version, KxResidue& r) {
  float occupancy, bfactor;
  std::int32_t number, serial, model, fragment, secondary;
  char altloc, icode, hetero;
  if (!in.Float(occupancy) || !in.Float(bfactor) || !in.Int(number) || !in.Int(serial) || !in.Int(model) ||
      !in.Int(fragment) || !in.Int(secondary) || !in.Byte(altloc))
    return false;
  if (version == 1) {
    char chain;
    if (!in.Byte(chain) || !in.Byte(icode) || !in.Byte(hetero)) return false;
    r.SetChainID(std::string(1, chain));
  } else {
    std::int32_t labelSeq;
    std::string chain, subchain;
    if (!in.Int(labelSeq) || !in.Id(chain) || !in.Id(subchain) || !in.Byte(icode) || !in.Byte(hetero)) return false;
    r.SetLabelSeqNumber(labelSeq);
    r.SetChainID(chain);
    r.SetSubchainID(subchain);
    if (version == 3) {
      std::string entity;
      if (!in.Id(entity)) return false;
      r.SetEntityID(entity);
    }
  }
  r.SetOccupancy(occupancy);
  r.SetBFactor(bfactor);
  r.SetResidueNumber(number);
  r.SetSerialNumber(serial);
  r.SetModelNumber(model);
  r.SetFragmentNumber(fragment);
  r.SetSecondaryStructure(static_cast<std::uint32_t>(secondary));
  r.SetAlternateLocation(altloc);
  r.SetInsertCode(icode);
  r.SetHetAtom(hetero != 0);
  return true;
}

KXBReturn ReadResidueRecord(KxPlatform::kxistream& in, KxMolBase& mol, size_t length, int version) {
  if (length == 0) return KXBSuccess;
  if (length == 1) return KXBIncorrectSize;
  const int intMark = in.get();
  const int floatMark = in.get();
  if (floatMark < 0) return KXBIncorrectSize;
  KxKXBPayload payload;
  if (!payload.Read(in, length - 2)) return KXBIncorrectSize;
  ResidueEntryCursor entries(payload.data(), payload.size(), KxIntOrderDiffers(intMark),
                             KxFloatOrderDiffers(floatMark));
  // One record for every entry, so that fields the version does not carry keep their defaults.
  KxResidue residue;
  std::string name, why;
  KXBReturn status = KXBSuccess;
  for (KxIter<KxAtomBase> atom(mol.GetAtoms()); atom; ++atom) {
    if (KxChem::KxHasResidue(**atom)) return KXBSuccess;
    const ResidueEntryCursor::NameResult got = entries.Name(name, why);
    if (got == ResidueEntryCursor::kNameShort) return KXBIncorrectSize;
    if (got == ResidueEntryCursor::kNameCut) {
      KxWarning("Error reading residue name from KXB: " + why);
      if (version != 1) return KXBCheckFailed;
      status = KXBCheckFailed;
    }
    if (!ReadResidueFields(entries, version, residue)) return KXBIncorrectSize;
    residue.SetName(name);
    KxChem::KxAtomSetResidue(**atom, residue);
  }
  return status;
}

void PutResidueBytes(KxPlatform::kxostream& out, const void* p, size_t n) { out.write(p, n); }

void PutResidueId(KxPlatform::kxostream& out, const std::string& id) {
  const std::uint32_t n = static_cast<std::uint32_t>(id.size());
  PutResidueBytes(out, &n, 4);
  out.write(id);
}

// The writer's refusals: what its readers could not read back.
bool ResidueWritable(const KxResidue& r, int version) {
  if (r.GetChainID().size() > kResidueIdLimit || r.GetSubchainID().size() > kResidueIdLimit ||
      (version == 3 && r.GetEntityID().size() > kResidueIdLimit)) {
    KxWarning("Residue id longer than 256 bytes cannot be written to KXB");
    return false;
  }
  const std::string& name = r.GetName();
  for (size_t i = 0; i < name.size() && name[i] != '\0'; ++i) {
    if (static_cast<unsigned char>(name[i]) > 127) {
      KxWarning("Residue name with a byte above 127 cannot be written to KXB");
      return false;
    }
  }
  return true;
}

// The name up to its first zero byte, which ends it in the entry.
size_t ResidueNameSize(const KxResidue& r) { return std::strlen(r.GetName().c_str()); }

// The bytes PutResidueEntry writes: the name and its zero, two floats, five integers, the
// alternate location, the label sequence number, two ids with their lengths, the insert code and
// the hetero flag, and for version 3 the entity id with its length.
std::uint64_t ResidueEntrySize(const KxResidue& r, int version) {
  std::uint64_t n = ResidueNameSize(r) + 1 + 2 * 4 + 5 * 4 + 1 + 4 + 4 + r.GetChainID().size() + 4 +
                    r.GetSubchainID().size() + 2;
  if (version == 3) n += 4 + r.GetEntityID().size();
  return n;
}

void PutResidueEntry(KxPlatform::kxostream& out, const KxResidue& r, int version) {
  out.write(r.GetName().data(), ResidueNameSize(r));
  out.put(0);
  const float occupancy = r.GetOccupancy(), bfactor = r.GetBFactor();
  const std::int32_t ints[5] = {r.GetResidueNumber(), r.GetSerialNumber(), r.GetModelNumber(),
                                r.GetFragmentNumber(), static_cast<std::int32_t>(r.GetSecondaryStructure())};
  PutResidueBytes(out, &occupancy, 4);
  PutResidueBytes(out, &bfactor, 4);
  PutResidueBytes(out, ints, sizeof ints);
  out.put(static_cast<unsigned char>(r.GetAlternateLocation()));
  const std::int32_t labelSeq = r.GetLabelSeqNumber();
  PutResidueBytes(out, &labelSeq, 4);
  PutResidueId(out, r.GetChainID());
  PutResidueId(out, r.GetSubchainID());
  out.put(static_cast<unsigned char>(r.GetInsertCode()));
  out.put(r.IsHetAtom() ? 1 : 0);
  if (version == 3) PutResidueId(out, r.GetEntityID());
}

// The entries go straight to the output behind a length counted first, rather than through a
// string of their own that a large structure would regrow many times.
bool WriteResidueRecord(KxPlatform::kxostream& out, const KxMolBase& mol, const char* tag, int version) {
  if (!mol.HasAtoms() || !KxMolAtomsHold(mol, kKxAtomResidues)) return true;
  std::uint64_t entries = 0;
  for (KxIter<KxAtomBase> atom(mol.GetAtoms()); atom; ++atom) {
    const KxResidue& r = KxChem::KxAtomGetResidue(**atom);
    if (!ResidueWritable(r, version)) return false;
    entries += ResidueEntrySize(r, version);
  }
  KXBWriteTag(out, tag);
  KXBWriteDataLength(out, entries + 2);
  out.reserve(entries + 2);
  out.put(1);
  out.put(KxHostFloatOrderMark());
  for (KxIter<KxAtomBase> atom(mol.GetAtoms()); atom; ++atom)
    PutResidueEntry(out, KxChem::KxAtomGetResidue(**atom), version);
  return true;
}

}  // namespace

KXBReturn KxMolResidueReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                    const KxBinaryIOHandler&) const {
  return ReadResidueRecord(in, mol, length, 1);
}

KXBReturn KxMolResidueReadFxnV2::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                      const KxBinaryIOHandler&) const {
  return ReadResidueRecord(in, mol, length, 2);
}

KXBReturn KxMolResidueReadFxnV3::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                      const KxBinaryIOHandler&) const {
  return ReadResidueRecord(in, mol, length, 3);
}

bool KxMolResidueWriteFxnV2::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  return WriteResidueRecord(out, mol, GetTag(), 2);
}

bool KxMolResidueWriteFxnV3::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  return WriteResidueRecord(out, mol, GetTag(), 3);
}

}  // namespace KxSystem
