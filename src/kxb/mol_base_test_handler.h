// Test helper: handlers holding the standard record set under the default feature mask or with
// a few feature bits added, made once each. Shared by the tests, fuzz targets and benchmarks of
// the molecule, multi-conformer, expression and screen records.
#pragma once

#include <string>
#include <vector>

#include "kxb/binary_io_handler.h"
#include "kxb/handler_defaults.h"
#include "kxb/mcmol_base_records.h"
#include "system/bit_vector.h"

namespace KxSystem {
namespace kxb_test {

// The text of the default feature mask with the given bits set as well.
inline std::string KxFeatureMaskWith(const std::vector<unsigned>& bits) {
  KxBitVector mask;
  mask.FromText(kKXBDefaultFeatureMask);
  for (unsigned bit : bits) mask.SetBitOn(bit);
  std::string text;
  mask.ToText(text);
  return text;
}

inline KxBinaryIOHandler KxStandardHandler(const std::vector<unsigned>& readBits,
                                           const std::vector<unsigned>& writeBits) {
  KxBinaryIOHandler h;
  h.RegisterDefaults(KxFeatureMaskWith(readBits).c_str(), KxFeatureMaskWith(writeBits).c_str());
  return h;
}

// The handler of the default set, or with intTypes one whose molecule writer also writes the
// integer atom and bond types.
inline const KxBinaryIOHandler& KxMolRecordTestHandler(bool intTypes = false) {
  static const KxBinaryIOHandler plain = KxStandardHandler({}, {});
  static const KxBinaryIOHandler withIntTypes = KxStandardHandler({}, {kKXBAtomIntTypes, kKXBBondIntTypes});
  return intTypes ? withIntTypes : plain;
}

// The standard set with the multi-conformer container written in the given form. With
// keepOffsets the rotor offset readers keep the offsets on the conformers; otherwise they strip
// them, as the default set does.
inline const KxBinaryIOHandler& KxMCMolRecordTestHandler(bool keepOffsets,
                                                         KxMCMolCompression compression = KxMCMolCompression::kNone) {
  static const auto make = [](bool keep, KxMCMolCompression form) {
    std::vector<unsigned> read, write;
    if (keep) read.push_back(kKXBKeepRotorData);
    if (form == KxMCMolCompression::kGzip) write.push_back(kKXBGzipMCMol);
    if (form == KxMCMolCompression::kZstd) write.push_back(kKXBZstdMCMol);
    return KxStandardHandler(read, write);
  };
  static const KxBinaryIOHandler handlers[2][3] = {
      {make(false, KxMCMolCompression::kNone), make(false, KxMCMolCompression::kGzip),
       make(false, KxMCMolCompression::kZstd)},
      {make(true, KxMCMolCompression::kNone), make(true, KxMCMolCompression::kGzip),
       make(true, KxMCMolCompression::kZstd)}};
  return handlers[keepOffsets ? 1 : 0][static_cast<int>(compression)];
}

}  // namespace kxb_test
}  // namespace KxSystem
