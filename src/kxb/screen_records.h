// The substructure-screen records: "KxSubSearchScreen" for a screen on its own and
// "KxPrimarySubSearchScreen" (code 56) for the screen a molecule keeps as generic data under
// the tag of that name. Payload: the screen type's id (32 bits) and version (16 bits) and the
// bit count (32 bits), big-endian, then the words as in "KxBitVector".
#pragma once

#include <cstddef>

#include "chem/model/mol_base.h"
#include "chem/search/screen.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// The screen's record under the tag; nothing, and true, for a screen without a type, which has
// no id to store. False only when the output fails.
bool KxWriteKXBScreen(KxPlatform::kxostream& out, const KxChem::KxSubSearchScreen& screen, const char* tag);

// An empty payload changes nothing (0). A type id and version that name no registered type
// (the lookup's warning) give 2 and leave the screen as it was; else the screen takes the type,
// its bits cleared, and a stored count other than the type's gives 2. A short payload, also one
// without the words, gives 4.
KXBReturn KxReadKXBScreen(KxPlatform::kxistream& in, KxChem::KxSubSearchScreen& screen, size_t length);

class KxSubSearchScreenReadFxn : public KxReadFxn<KxChem::KxSubSearchScreen> {
 public:
  const char* GetTag() const override { return "KxSubSearchScreen"; }
  KxReadFxnBase* CreateCopy() const override { return new KxSubSearchScreenReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxSubSearchScreen& screen, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxSubSearchScreenWriteFxn : public KxWriteFxn<KxChem::KxSubSearchScreen> {
 public:
  const char* GetTag() const override { return "KxSubSearchScreen"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxSubSearchScreenWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxSubSearchScreen& screen,
             const KxBinaryIOHandler& handler) const override;
};

// The tag id of "KxPrimarySubSearchScreen", looked up once per process.
unsigned KxGetPrimarySubSearchScreenTag();

// A molecule that already holds a primary screen gives 2 without reading. Else the screen read
// (KxReadKXBScreen) is appended to the molecule's generic data on success.
class KxPrimarySubSearchScreenReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxPrimarySubSearchScreen"; }
  KxReadFxnBase* CreateCopy() const override { return new KxPrimarySubSearchScreenReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Writes the molecule's primary screen, for a molecule with atoms that is not multi-conformer.
// An entry of another value type warns ("data type mismatch found when using generic data") and
// stands for the default screen, which has no type and so writes nothing. True unless the
// output fails.
class KxPrimarySubSearchScreenWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxPrimarySubSearchScreen"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxPrimarySubSearchScreenWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
