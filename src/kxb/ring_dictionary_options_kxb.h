// The KXB record of the 2D ring dictionary creator options, its generic-data record, and the
// default initializer that registers both on a handler.
#pragma once

#include "chem/layout/ring_dictionary_options.h"
#include "kxb/record_functors.h"

namespace KxChem {

// Record "Kx2DRingDictionaryCreatorOptions": four bytes, 't' for an option that is on and 'f'
// for one that is off, in option order.
constexpr const char* Kx2DRingDictionaryCreatorOptionsTag = "Kx2DRingDictionaryCreatorOptions";
// The generic-data record of options kept on a KxBase.
constexpr const char* KxBaseKx2DRingDictionaryCreatorOptionsTag = "KxBaseKx2DRingDictionaryCreatorOptions";

// Reads exactly the payload: an option is on only for the byte 't'; bytes past the fourth are
// skipped. A payload shorter than four bytes, or one the input cannot back, gives 4 and leaves
// the options as they were.
class Kx2DRingDictionaryCreatorOptionsReadFxn : public KxSystem::KxReadFxn<Kx2DRingDictionaryCreatorOptions> {
 public:
  const char* GetTag() const override { return Kx2DRingDictionaryCreatorOptionsTag; }
  KxSystem::KxReadFxnBase* CreateCopy() const override { return new Kx2DRingDictionaryCreatorOptionsReadFxn; }
  KxSystem::KXBReturn Read(KxPlatform::kxistream& in, Kx2DRingDictionaryCreatorOptions& options, size_t length,
                           const KxSystem::KxBinaryIOHandler& handler) const override;
};

// Writes the whole record, data length 4; false only when the output refuses the bytes.
class Kx2DRingDictionaryCreatorOptionsWriteFxn : public KxSystem::KxWriteFxn<Kx2DRingDictionaryCreatorOptions> {
 public:
  const char* GetTag() const override { return Kx2DRingDictionaryCreatorOptionsTag; }
  KxSystem::KxWriteFxnBase* CreateCopy() const override { return new Kx2DRingDictionaryCreatorOptionsWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const Kx2DRingDictionaryCreatorOptions& options,
             const KxSystem::KxBinaryIOHandler& handler) const override;
};

// The writer, the reader, then the generic-data functors under
// "KxBaseKx2DRingDictionaryCreatorOptions"; true.
bool KxRegister2DRingDictionaryCreatorOptionsKXBFunctors(KxSystem::KxBinaryIOHandler& handler);

}  // namespace KxChem
