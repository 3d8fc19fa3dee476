/*
 * Keeps one process-wide hook, null until one is registered, and a copy passes through it without
 * effect while it is null.
 */
#include "chem/model/copy_derived_data.h"

namespace KxChem {
namespace {

KxCopyDerivedDataFxn& CopyDerived() {
  static KxCopyDerivedDataFxn carry = nullptr;
  return carry;
}

}  // namespace

// Registering null switches the hook off.
KxCopyDerivedDataFxn KxRegisterCopyDerivedData(KxCopyDerivedDataFxn carry) {
  const KxCopyDerivedDataFxn previous = CopyDerived();
  CopyDerived() = carry;
  return previous;
}

void KxCopyDerivedData(KxMolBase& dst, const KxMolBase& src) {
  if (KxCopyDerivedDataFxn carry = CopyDerived()) carry(dst, src);
}

}  // namespace KxChem
