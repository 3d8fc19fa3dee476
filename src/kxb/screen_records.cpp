/*
 * Turns substructure screens into KXB records and back, on their own or as a molecule's primary
 * screen. Both pairs of functors go through the same two functions, so the payload layout is kept
 * in one place: the writer puts the payload together in memory before it becomes a record, and the
 * reader loads all of it before decoding. The primary pair adds the molecule's side, finding the
 * screen in the generic data by a shared tag and deciding whether there is one to write or room to
 * take one.
 */
#include "kxb/screen_records.h"

#include <cstdint>

#include "chem/model/mcmol_base.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/screen_type_registry.h"
#include "kxb/bit_vector_records.h"
#include "kxb/kxb_payload.h"
#include "kxb/payload_streams.h"
#include "kxb/whole_record_write.h"
#include "platform/byte_swap_io.h"
#include "platform/memory_stream.h"
#include "system/tag_registry.h"

namespace KxSystem {

using KxChem::KxPrimarySubSearchScreen;
using KxChem::KxSubSearchScreen;

bool KxWriteKXBScreen(KxPlatform::kxostream& out, const KxSubSearchScreen& screen, const char* tag) {
  if (!screen.HasScreenType()) return true;
  KxKXBOutputLoan payload;
  const int32_t id = screen.GetScreenType()->GetTypeID();
  const uint16_t version = screen.GetScreenType()->GetVersion();
  KxPlatform::KxWriteByteSwapped(payload.stream(), &id, sizeof id, 1);
  KxPlatform::KxWriteByteSwapped(payload.stream(), &version, sizeof version, 1);
  KxPutKXBBitWords(payload.stream(), screen);
  return KxWriteWholeKXBRecord(out, tag, payload.bytes());
}

KXBReturn KxReadKXBScreen(KxPlatform::kxistream& in, KxSubSearchScreen& screen, size_t length) {
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  // 4 + 2 + 4 = 10 bytes. Checking them at once covers the three reads below and keeps
  // payload.size() - kHead from wrapping around.
  constexpr size_t kHead = sizeof(uint32_t) + sizeof(uint16_t) + sizeof(int32_t);
  if (payload.size() < kHead) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  uint32_t id = 0;
  uint16_t version = 0;
  int32_t n = 0;
  KxPlatform::KxReadByteSwapped(loan.stream(), &id, sizeof id, 1);
  KxPlatform::KxReadByteSwapped(loan.stream(), &version, sizeof version, 1);
  const KxChem::KxSubSearchScreenType* type = KxChem::KxGetSubSearchScreenType(id, version);
  if (!type) return KXBCheckFailed;
  // The type must come first, because GetSize() below is then the type's bit count; a later
  // failure therefore leaves the screen typed.
  screen.SetScreenType(type);
  KxPlatform::KxReadByteSwapped(loan.stream(), &n, sizeof n, 1);
  // A negative count is refused before the cast, which would turn -1 into 4294967295.
  if (n < 0 || static_cast<unsigned>(n) != screen.GetSize()) return KXBCheckFailed;
  return KxGetKXBBitWords(loan.stream(), payload.size() - kHead, static_cast<unsigned>(n), screen) ? KXBSuccess
                                                                                                   : KXBIncorrectSize;
}

KXBReturn KxSubSearchScreenReadFxn::Read(KxPlatform::kxistream& in, KxSubSearchScreen& screen, size_t length,
                                         const KxBinaryIOHandler&) const {
  return KxReadKXBScreen(in, screen, length);
}

bool KxSubSearchScreenWriteFxn::Write(KxPlatform::kxostream& out, const KxSubSearchScreen& screen,
                                      const KxBinaryIOHandler&) const {
  return KxWriteKXBScreen(out, screen, "KxSubSearchScreen");
}

unsigned KxGetPrimarySubSearchScreenTag() {
  static const unsigned tag = KxGetTag("KxPrimarySubSearchScreen");
  return tag;
}

KXBReturn KxPrimarySubSearchScreenReadFxn::Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                                                const KxBinaryIOHandler&) const {
  const unsigned tag = KxGetPrimarySubSearchScreenTag();
  if (mol.HasData(tag)) return KXBCheckFailed;
  // Read into a local screen, so that a failed record leaves the molecule without one. An empty
  // payload counts as success and adds a screen without a type.
  KxPrimarySubSearchScreen screen;
  const KXBReturn status = KxReadKXBScreen(in, screen, length);
  if (status == KXBSuccess) mol.AddData<KxPrimarySubSearchScreen>(tag, screen);
  return status;
}

bool KxPrimarySubSearchScreenWriteFxn::Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol,
                                             const KxBinaryIOHandler&) const {
  if (!mol.HasAtoms() || mol.IsA(KxChem::KxMCMolBase::KxClassId)) return true;
  const unsigned tag = KxGetPrimarySubSearchScreenTag();
  if (!mol.HasData(tag)) return true;
  return KxWriteKXBScreen(out, mol.GetData<KxPrimarySubSearchScreen>(tag), "KxPrimarySubSearchScreen");
}

}  // namespace KxSystem
