// The bridged-ring test of the ring-substitution features: a ring atom with more than four heavy
// neighbours, or one of six bridged bicyclic skeletons.
#pragma once

namespace KxChem {

class KxMolBase;

// Works on a molecule or on a query's own graph. The skeleton patterns are built on the first
// call (thread-safe) and live until the process ends. Each skeleton has two atoms joined by three
// paths with inner atoms, so on a molecule whose ring scope's cycle walk finds no such pair
// (screen_ring_cycles.h) none is searched. Under a target scope the answer is kept
// (screen_kept_values.h), so the screens of several types find it once.
bool KxScreenBuildBridgedRingPatterns(const KxMolBase& mol);

}  // namespace KxChem
