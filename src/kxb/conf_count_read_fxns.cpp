/*
 * Gives a molecule as many empty conformers as a record announces, without looking at the
 * coordinates. Both readers share one routine and differ in the bytes before the count and in the
 * limit the count is held to. All checks come before the old conformers are deleted, so a refused
 * record leaves them in place.
 */
#include "kxb/conf_count_read_fxns.h"

#include <cstdint>
#include <cstring>

#include "kxb/kxb_count_read.h"
#include "kxb/kxb_payload.h"
#include "kxb/payload_streams.h"
#include "platform/memory_stream.h"

namespace KxSystem {

namespace {

// The coded records spend at least one bit on a conformer, the others at least one byte.
KXBReturn ReplaceByCountedConfs(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                                size_t skipped, bool coded) {
  KxKXBPayload payload;
  if (!payload.Read(in, length) || payload.size() <= skipped) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data() + skipped, payload.size() - skipped);
  std::uint64_t count = 0;
  if (!KXBReadCount(loan.stream(), UINT32_MAX, count) || count == 0) return KXBIncorrectSize;
  // The whole payload counts, including the count's own bytes: 4 bytes allow 4 conformers, or 32
  // when coded.
  const std::uint64_t room = coded ? 8 * std::uint64_t(payload.size()) : payload.size();
  if (count > room) return KXBIncorrectSize;
  mol.DeleteConfs();
  for (std::uint64_t i = 0; i < count; ++i) mol.NewConf();
  return KXBSuccess;
}

// The length test keeps the pointer to the last 10 characters inside the string.
bool IsCoded(const char* tag) {
  const size_t n = std::strlen(tag);
  return n > 10 && std::strcmp(tag + n - 10, "Compressed") == 0;
}

}  // namespace

KXBReturn KxMCMolCartConfNumConfsReadFxn::Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol,
                                                size_t length, const KxBinaryIOHandler&) const {
  return ReplaceByCountedConfs(in, mol, length, 0, IsCoded(m_tag));
}

KXBReturn KxMCMolConfTorsionsNumConfsReadFxn::Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol,
                                                    size_t length, const KxBinaryIOHandler&) const {
  // Skips the order mark without checking its value.
  return ReplaceByCountedConfs(in, mol, length, 1, false);
}

}  // namespace KxSystem
