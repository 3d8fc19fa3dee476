// The "KxStyleList2" record of KXB: a molecule's display styles as the payload, the styles
// JSON text of KxStyleListToJSON. The record nests in the molecule and the multi-conformer
// molecule records; the functors reach a handler's default setup through the hook of
// kxb/style_record_hook.h, which this layer fills while the library loads.
#pragma once

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "kxb/record_functors.h"

namespace KxChem {

// The body of both readers. A payload of length 0 changes nothing and succeeds; a payload the
// input cannot back gives KXBIncorrectSize (4) with the styles unchanged, before any buffer of
// its length is made; otherwise the text goes to KxParseStyleJSON without clearing, and a
// refusal gives KXBCheckFailed (2) with its warnings and its rules for what style data stays.
KxSystem::KXBReturn KxReadStyleRecord(KxPlatform::kxistream& in, KxMolBase& mol, size_t length);

// Writes the whole record, or nothing for a molecule without styles to write
// (KxHasStylesJSON); false when the output fails or the text is too long for a record length.
bool KxWriteStyleRecord(KxPlatform::kxostream& out, const KxMolBase& mol);

// The reader for a target of type T: KxMolStyleReadFxn and KxMCMolStyleReadFxn.
template <class T>
class KxStyleReadFxn : public KxSystem::KxReadFxn<T> {
 public:
  const char* GetTag() const override { return "KxStyleList2"; }
  KxSystem::KxReadFxnBase* CreateCopy() const override { return new KxStyleReadFxn; }
  KxSystem::KXBReturn Read(KxPlatform::kxistream& in, T& mol, size_t length,
                           const KxSystem::KxBinaryIOHandler&) const override {
    return KxReadStyleRecord(in, mol, length);
  }
};
using KxMolStyleReadFxn = KxStyleReadFxn<KxMolBase>;
using KxMCMolStyleReadFxn = KxStyleReadFxn<KxMCMolBase>;

// Writes nothing for a multi-conformer molecule, whose own writer writes its record.
class KxMolStyleWriteFxn : public KxSystem::KxWriteFxn<KxMolBase> {
 public:
  const char* GetTag() const override { return "KxStyleList2"; }
  KxSystem::KxWriteFxnBase* CreateCopy() const override { return new KxMolStyleWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxMolBase& mol,
             const KxSystem::KxBinaryIOHandler& handler) const override;
};

class KxMCMolStyleWriteFxn : public KxSystem::KxWriteFxn<KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxStyleList2"; }
  KxSystem::KxWriteFxnBase* CreateCopy() const override { return new KxMCMolStyleWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
             const KxSystem::KxBinaryIOHandler& handler) const override;
};

}  // namespace KxChem
