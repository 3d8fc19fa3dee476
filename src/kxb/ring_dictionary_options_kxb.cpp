/*
 * Stores the four ring dictionary options as one byte each in a tagged record and reads them back.
 * The writer puts out tag, data length and bytes in that order, and the reader is handed the
 * length once the tag and length have been consumed. Registration ties both functors, and the
 * generic-data form of the same options, to one handler.
 */
#include "kxb/ring_dictionary_options_kxb.h"

#include "kxb/binary_io_handler.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "platform/byte_stream.h"

namespace KxChem {

using KxSystem::KXBReturn;

KXBReturn Kx2DRingDictionaryCreatorOptionsReadFxn::Read(KxPlatform::kxistream& in,
                                                        Kx2DRingDictionaryCreatorOptions& options, size_t length,
                                                        const KxSystem::KxBinaryIOHandler&) const {
  KxSystem::KxKXBPayload payload;
  // Both checks come before the first Set, so a refused record cannot leave the options half
  // changed.
  if (!payload.Read(in, length) || payload.size() < Kx2DRingDictionaryCreatorOptions::Count)
    return KxSystem::KXBIncorrectSize;
  for (unsigned k = 0; k < Kx2DRingDictionaryCreatorOptions::Count; ++k) options.Set(k, payload.data()[k] == 't');
  return KxSystem::KXBSuccess;
}

bool Kx2DRingDictionaryCreatorOptionsWriteFxn::Write(KxPlatform::kxostream& out,
                                                     const Kx2DRingDictionaryCreatorOptions& options,
                                                     const KxSystem::KxBinaryIOHandler&) const {
  char bytes[Kx2DRingDictionaryCreatorOptions::Count];
  for (unsigned k = 0; k < Kx2DRingDictionaryCreatorOptions::Count; ++k) bytes[k] = options.Get(k) ? 't' : 'f';
  // The chain stops at the first part the output refuses. The length has to equal the bytes that
  // follow, because the reader takes it as the end of the payload.
  return KxSystem::KXBWriteTag(out, Kx2DRingDictionaryCreatorOptionsTag) &&
         KxSystem::KXBWriteDataLength(out, static_cast<unsigned>(sizeof bytes)) &&
         out.write(bytes, sizeof bytes) == sizeof bytes;
}

bool KxRegister2DRingDictionaryCreatorOptionsKXBFunctors(KxSystem::KxBinaryIOHandler& handler) {
  handler.AddWriter(Kx2DRingDictionaryCreatorOptionsWriteFxn(), false);
  handler.AddReader(Kx2DRingDictionaryCreatorOptionsReadFxn(), false);
  handler.AddBaseKXBFunctors<Kx2DRingDictionaryCreatorOptions>(KxBaseKx2DRingDictionaryCreatorOptionsTag);
  return true;
}

}  // namespace KxChem
