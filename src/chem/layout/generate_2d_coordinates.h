// 2D depiction coordinates: every atom at (x, y, 0), connected parts side by side from left to
// right, each drawn from its ring systems, chain angle slots and an overlap search.
#pragma once

namespace KxChem {

class KxMolBase;
struct KxLayout2DSearchStats;

// Lays out mol and sets dimension 2; true on success, also for a molecule without atoms (left
// unchanged). macrocycles allows the macrocycle layout of large rings. Reaction roles, the
// reaction mark and map indices are changed only during the call and restored on every exit;
// a molecule with roles leaves marked as a reaction. On failure the dimension stays and parts
// laid out before the failing one keep their coordinates. The molecule must not be used by
// another thread during the call.
bool KxGenerate2DCoordinates(KxMolBase& mol, bool macrocycles);
// The same; stats, when given, adds up the overlap searches of every part.
bool KxLayout2DMolecule(KxMolBase& mol, bool macrocycles, KxLayout2DSearchStats* stats = nullptr);

// Lays out one connected molecule in place, its first atom at the origin; false only when a ring
// system cannot be laid out. stats as above.
bool KxLayout2DPart(KxMolBase& part, bool macrocycles, KxLayout2DSearchStats* stats = nullptr);

}  // namespace KxChem
