// The bridged-ring test of the ring-substitution features: a ring atom with more than four heavy
// neighbours, or one of six bridged bicyclic skeletons.
#pragma once

namespace KxChem {

class KxMolBase;

// Works on a molecule or on a query's own graph. The skeleton patterns are built on the first
// call (thread-safe) and live until the process ends.
bool KxScreenBuildBridgedRingPatterns(const KxMolBase& mol);

}  // namespace KxChem
