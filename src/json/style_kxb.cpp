/*
 * Carries a molecule's styles in and out of KXB records as styles JSON text. Writing makes the
 * text first, then sends tag, length and text; reading loads the payload and hands it to the JSON
 * parser. The functor classes forward to these two functions, and their factories are registered
 * while the library loads.
 */
#include "json/style_kxb.h"

#include <cstdint>
#include <string>

#include "json/style_json.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/style_record_hook.h"
#include "platform/byte_stream.h"

namespace KxChem {

using KxSystem::KXBReturn;

KXBReturn KxReadStyleRecord(KxPlatform::kxistream& in, KxMolBase& mol, size_t length) {
  if (length == 0) return KxSystem::KXBSuccess;
  KxSystem::KxKXBPayload payload;
  if (!payload.Read(in, length)) return KxSystem::KXBIncorrectSize;
  const std::string text(reinterpret_cast<const char*>(payload.data()), payload.size());
  return KxParseStyleJSON(mol, text, false) ? KxSystem::KXBSuccess : KxSystem::KXBCheckFailed;
}

bool KxWriteStyleRecord(KxPlatform::kxostream& out, const KxMolBase& mol) {
  const std::string text = KxStyleListToJSON(mol);
  if (text.empty()) return true;
  if (text.size() > UINT32_MAX) return false;
  // The chain follows the record layout and stops at the first part that fails; a short write of
  // the text counts as failure too.
  return KxSystem::KXBWriteTag(out, "KxStyleList2") &&
         KxSystem::KXBWriteDataLength(out, static_cast<unsigned>(text.size())) && out.write(text) == text.size();
}

bool KxMolStyleWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol,
                               const KxSystem::KxBinaryIOHandler&) const {
  // A multi-conformer molecule gives true without output, since skipping is a success here;
  // writing would put the record in twice.
  return mol.IsA(KxMCMolBase::KxClassId) || KxWriteStyleRecord(out, mol);
}

bool KxMCMolStyleWriteFxn::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                 const KxSystem::KxBinaryIOHandler&) const {
  return KxWriteStyleRecord(out, mol);
}

namespace {

template <class Fxn, class Base>
std::unique_ptr<Base> NewStyleFxn() {
  return std::make_unique<Fxn>();
}

// The comma expression exists for its call: initialising this constant runs the registration, and
// the value is then simply true.
const bool kStyleKXBRegistered =
    (KxSystem::KxRegisterStyleKXBFunctors({NewStyleFxn<KxMolStyleReadFxn, KxSystem::KxReadFxnBase>,
                                           NewStyleFxn<KxMCMolStyleReadFxn, KxSystem::KxReadFxnBase>,
                                           NewStyleFxn<KxMolStyleWriteFxn, KxSystem::KxWriteFxnBase>,
                                           NewStyleFxn<KxMCMolStyleWriteFxn, KxSystem::KxWriteFxnBase>}),
     true);

}  // namespace

}  // namespace KxChem
