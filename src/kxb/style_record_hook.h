// The hook through which the display-style layer, which sits above the binary format, supplies
// the functors of the "KxStyleList2" record that the default setup of a handler puts in their
// places among the molecule and multi-conformer molecule functors.
#pragma once

#include <memory>

#include "kxb/record_functors.h"

namespace KxSystem {

// Factories of the record's four functors, each giving a new functor of its own.
struct KxStyleKXBFunctors {
  // Readers for a "KxMolBase" and for a "KxMCMolBase" target.
  std::unique_ptr<KxReadFxnBase> (*newMolReader)();
  std::unique_ptr<KxReadFxnBase> (*newMCMolReader)();
  // Writers for a molecule (which pass over multi-conformer molecules) and for a
  // multi-conformer molecule.
  std::unique_ptr<KxWriteFxnBase> (*newMolWriter)();
  std::unique_ptr<KxWriteFxnBase> (*newMCMolWriter)();
};

// Installs the factories, replacing earlier ones. Called while the library loads, before any
// handler is set up; afterwards the factories are only read, from any thread.
void KxRegisterStyleKXBFunctors(const KxStyleKXBFunctors& functors);

// The installed factories, or null while there are none: a setup then leaves the style
// functors out, and style records are kept as unknown records.
const KxStyleKXBFunctors* KxGetStyleKXBFunctors();

// New functors from the installed factories; null while there are none.
std::unique_ptr<KxReadFxnBase> KxNewMolStyleReader();
std::unique_ptr<KxReadFxnBase> KxNewMCMolStyleReader();
std::unique_ptr<KxWriteFxnBase> KxNewMolStyleWriter();
std::unique_ptr<KxWriteFxnBase> KxNewMCMolStyleWriter();

}  // namespace KxSystem
