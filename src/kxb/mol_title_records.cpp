/*
 * Reads and writes the records for a molecule's title, dimension and energy. Each writer first
 * decides whether the value needs a record, then puts out tag, length and payload in that order; a
 * skipped value still returns true. The readers get the stream just after the length and change
 * the molecule through one setter call at the end, so an early error return leaves the old value.
 */
#include "kxb/mol_title_records.h"

#include <cmath>
#include <cstring>
#include <string>

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "kxb/byte_order_marks.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "platform/byte_stream.h"
#include "platform/byte_swap_io.h"

namespace KxSystem {

using KxChem::KxMolBase;

KXBReturn KxMolTitleReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                  const KxBinaryIOHandler&) const {
  // Returning here keeps the present title, since an empty payload is not a request to clear it.
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  const char* text = reinterpret_cast<const char*>(payload.data());
  // The search is bounded by the payload's size because the bytes need not contain a zero. For the
  // five bytes "ab", zero, "cd" it gives n = 2; without a zero the whole payload is the title.
  const void* zero = std::memchr(text, 0, payload.size());
  const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : payload.size();
  mol.SetTitle(std::string(text, n));
  return KXBSuccess;
}

bool KxMolTitleWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  // A multi-conformer molecule writes its own title only: a title it shows from its active
  // conformer travels with that conformer's data. Leaving out its own title because the active
  // conformer has the same one would lose it for every other conformer that shows it.
  const char* title = mol.IsA(KxChem::KxMCMolBase::KxClassId)
                          ? static_cast<const KxChem::KxMCMolBase&>(mol).GetMCMolTitle()
                          : mol.GetTitle();
  // A null title counts as an empty one, and neither writes a record.
  const size_t n = title ? std::strlen(title) : 0;
  if (n == 0) return true;
  KXBWriteTag(out, "KxMolTitle");
  KXBWriteDataLength(out, std::uint64_t(n));
  out.write(title, n);
  return true;
}

KXBReturn KxMolDimensionReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                      const KxBinaryIOHandler&) const {
  if (length != 1) return KXBIncorrectSize;
  const int c = in.get();
  // At the end of the stream get returns a negative value, which is stored as the largest unsigned
  // rather than reported as an error.
  mol.SetDimension(c < 0 ? unsigned(-1) : unsigned(c));
  return KXBSuccess;
}

bool KxMolDimensionWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  const unsigned dimension = mol.GetDimension();
  if (dimension == 3) return true;
  KXBWriteTag(out, "KxMolDimension");
  KXBWriteDataLength(out, 1u);
  // Only the low byte fits the record: 258 is written as 2.
  out.put(static_cast<unsigned char>(dimension & 0xFF));
  return true;
}

KXBReturn KxMolEnergyReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                   const KxBinaryIOHandler&) const {
  // One mark byte and four bytes of float; the check comes before any read, so a wrong length
  // leaves the stream where it was.
  if (length != 5) return KXBIncorrectSize;
  const int mark = in.get();
  float energy = 0;
  // The mark has to be read first, as it decides whether the four bytes after it are reversed.
  if (mark < 0 || !KxPlatform::KxReadSwapped32(in, &energy, sizeof energy, KxFloatOrderDiffers(mark)))
    return KXBIncorrectSize;
  mol.SetEnergy(energy);
  return KXBSuccess;
}

bool KxMolEnergyWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  if (!mol.HasAtoms() || mol.IsA(KxChem::KxMCMolBase::KxClassId)) return true;
  // Narrowing comes before the zero test, so a double too small for a float, such as 1e-50, counts
  // as zero. Infinity passes both tests and is written.
  const float energy = static_cast<float>(mol.GetEnergy());
  if (energy == 0.0f || std::isnan(energy)) return true;
  KXBWriteTag(out, "KxMolEnergy");
  KXBWriteDataLength(out, std::uint64_t(5));
  out.put(KxHostFloatOrderMark());
  // The bytes go out in the host's own order; the mark before them lets a reader on another
  // machine reverse them.
  out.write(&energy, sizeof energy);
  return true;
}

}  // namespace KxSystem
