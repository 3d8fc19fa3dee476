/*
 * Turns the rotor marks on a molecule's bonds into a list of bond numbers and letters, and back.
 * The writer gathers the marked bonds, builds the payload in memory and passes it on only when
 * every mark has been checked, so a bad mark leaves the output untouched. The reader sets marks
 * entry by entry. The writer counts positions while the reader looks bonds up by index, so the two
 * agree when the bonds read are indexed in the order they were written.
 */
#include "kxb/mol_rotor_records.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "chem/model/bond_base.h"
#include "chem/model/has_idx.h"
#include "chem/model/member_walk.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/payload_streams.h"
#include "kxb/rotor_offset_tags.h"
#include "kxb/whole_record_write.h"
#include "platform/byte_stream.h"
#include "platform/memory_stream.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxBondBase;
using KxRotorMark = std::pair<unsigned, unsigned>;

bool KxMolRotorWriteFxn::Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol,
                               const KxBinaryIOHandler&) const {
  const unsigned tag = KxGetRotorTag();
  // Collected first because the count goes ahead of the entries.
  std::vector<std::pair<unsigned, const KxBondBase*>> marked;
  unsigned position = 0;
  KxChem::KxForEachBond(mol, [&](const KxBondBase& bond) {
    if (bond.HasData(tag)) marked.emplace_back(position, &bond);
    // Unmarked bonds count too: with marks on the second and fourth bonds, the stored positions
    // are 1 and 3.
    ++position;
  });
  if (marked.empty()) return true;
  KxKXBOutputLoan payload;
  KXBWriteDataLength(payload.stream(), unsigned(marked.size()));
  for (const auto& [at, bond] : marked) {
    // Only the fixed atom is used; the reader derives the mark's second atom as the other end of
    // the bond.
    const unsigned fixed = bond->GetData<KxRotorMark>(tag).first;
    char letter;
    if (bond->GetBgnIdx() == fixed) {
      letter = 'b';
    } else if (bond->GetEndIdx() == fixed) {
      letter = 'e';
    } else {
      KxWarning("Corrupted rotor data");
      return false;
    }
    KXBWriteDataLength(payload.stream(), at);
    payload.stream().put(letter);
  }
  return KxWriteWholeKXBRecord(out, "KxMolRotor", payload.bytes());
}

KXBReturn KxMolRotorReadFxn::Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                                  const KxBinaryIOHandler&) const {
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  KxPlatform::kxistream& entries = loan.stream();
  const std::uint64_t count = KXBReadDataLength(entries, 0xFFFFFFFFu);
  const unsigned tag = KxGetRotorTag();
  // Every entry takes at least two bytes, so the loop ends with the payload whatever count says.
  for (std::uint64_t i = 0; i < count; ++i) {
    if (entries.peek() < 0) return KXBIncorrectSize;
    const std::uint64_t number = KXBReadDataLength(entries, 0xFFFFFFFFu);
    // The payload may also end between a number and its letter.
    if (entries.peek() < 0) return KXBIncorrectSize;
    const int letter = entries.get();
    // Tested before the lookup, so a wrong letter fails even when no bond has that number.
    if (letter != 'b' && letter != 'e') return KXBCheckFailed;
    KxBondBase* bond = mol.GetBond(KxChem::KxHasIdx<KxBondBase>(static_cast<std::uint32_t>(number)));
    if (!bond) {
      KxWarning("rotor bond not found");
      // The entry's number and letter are already consumed, so the next entry is read from its
      // start.
      continue;
    }
    const unsigned begin = bond->GetBgnIdx(), end = bond->GetEndIdx();
    // The fixed atom goes first: a bond from atom 4 to atom 7 with 'e' gets (7, 4).
    bond->SetData<KxRotorMark>(tag, letter == 'b' ? KxRotorMark(begin, end) : KxRotorMark(end, begin));
  }
  return KXBSuccess;
}

}  // namespace KxSystem
