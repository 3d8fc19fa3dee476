#include "kxb/mol_coord_records.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/member_walk.h"
#include "chem/model/mol_base.h"
#include "kxb/byte_order_marks.h"
#include "kxb/coords_finite.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/payload_streams.h"
#include "platform/byte_stream.h"
#include "platform/byte_swap_io.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxAtomBase;
using KxChem::KxMolBase;

KXBReturn KxMolFloatCoordReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                       const KxBinaryIOHandler&) const {
  if (length == 0) return KXBSuccess;
  const int mark = in.get();
  if (mark < 0) return KXBIncorrectSize;
  // In 64 bits: a length that agrees with the atoms only modulo 2^32 would leave most of the
  // payload unread, to be taken for the records after it.
  const std::uint64_t atoms = mol.NumAtoms();
  if (std::uint64_t(length) - 1 != 12 * atoms) {
    KxWarning("size of coordinate array appears to be corrupt");
    return KXBIncorrectSize;
  }
  // Where the stream holds them in the host's order, read in place; else copied out, into room
  // sized by the molecule, which the payload was just checked to match.
  const bool swap = KxFloatOrderDiffers(mark);
  const unsigned char* next = swap ? nullptr : KxKXBLoanedBytes(in, 12 * atoms);
  std::vector<float> stored;
  if (!next) {
    stored.resize(3 * atoms);
    if (!KxPlatform::KxReadSwapped32(in, stored.data(), stored.size() * sizeof(float), swap)) return KXBIncorrectSize;
    next = reinterpret_cast<const unsigned char*>(stored.data());
  }
  std::vector<float> xyz(3 * std::size_t(mol.GetMaxAtomIdx()), 0.0f);
  const KxAtomBase* notFinite = nullptr;
  KxChem::KxForEachAtom(mol, [&](const KxAtomBase& atom) {
    float* p = &xyz[3 * std::size_t(atom.GetIdx())];
    std::memcpy(p, next, 3 * sizeof(float));
    next += 3 * sizeof(float);
    if (!notFinite && !(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))) notFinite = &atom;
  });
  // No reader takes coordinates that are not finite.
  if (notFinite) {
    KxChem::KxWarnCoordsNotFinite(mol, *notFinite);
    return KXBCheckFailed;
  }
  mol.SetCoords(xyz.data());
  mol.SetDimension(3);
  return KXBSuccess;
}

bool KxMolFloatCoordWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  if (!mol.HasAtoms() || mol.IsA(KxChem::KxMCMolBase::KxClassId)) return true;
  std::vector<float> all(3 * std::size_t(mol.GetMaxAtomIdx()), 0.0f);
  mol.GetCoords(all.data());
  std::vector<float> xyz;
  xyz.reserve(3 * std::size_t(mol.NumAtoms()));
  bool placed = false;
  KxChem::KxForEachAtom(mol, [&](const KxAtomBase& atom) {
    const float* p = &all[3 * std::size_t(atom.GetIdx())];
    std::uint32_t bits[3];
    std::memcpy(bits, p, sizeof bits);
    placed = placed || (bits[0] | bits[1] | bits[2]) != 0;
    xyz.insert(xyz.end(), p, p + 3);
  });
  if (!placed) return true;
  KXBWriteTag(out, "KxMolFloatCoord");
  KXBWriteDataLength(out, std::uint64_t(xyz.size()) * sizeof(float) + 1);
  out.put(KxHostFloatOrderMark());
  out.write(xyz.data(), xyz.size() * sizeof(float));
  return true;
}

}  // namespace KxSystem
