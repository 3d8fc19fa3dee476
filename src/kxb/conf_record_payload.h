// The payload of a record stored per conformer: read whole, its leading conformer number read,
// and the conformer with that index found, for the record's body to be read onto.
#pragma once

#include <cstddef>
#include <optional>

#include "chem/model/mcmol_base.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_return.h"
#include "kxb/payload_streams.h"

namespace KxSystem {

// Lives on the stack of one record read; the stream lent by Body is good while it lives.
class KxConfRecordPayload {
 public:
  // For a length above 0: 4 when the input holds fewer bytes or the payload no readable
  // number, 1 when no conformer of mol has that index, else 0.
  KXBReturn Open(KxPlatform::kxistream& in, const KxChem::KxMCMolBase& mol, size_t length);

  // After a successful Open: the conformer, and the stream at the byte after the number.
  KxChem::KxConfBase& Conf() const { return *m_conf; }
  KxPlatform::kxistream& Body();

 private:
  KxKXBPayload m_payload;
  std::optional<KxKXBInputLoan> m_loan;
  KxChem::KxConfBase* m_conf = nullptr;
};

}  // namespace KxSystem
