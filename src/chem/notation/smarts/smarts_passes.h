// The rewrites of SMARTS expressions after they are read: the hydrogen rule of bracket atoms,
// the stereo rule of an atom that starts a chain, the directional-bond pass and the ring pass.
#pragma once

#include <memory>

namespace KxChem {

class KxExprBase;
class KxQMolBase;

// "H" alone means one hydrogen on the atom, except in the four shapes that write a hydrogen
// atom itself ([H], [2H] or [H+], [2H+], [2-H]): there the count becomes the element 1.
void KxSmartsRewriteHydrogen(std::unique_ptr<KxExprBase>& expr);

// An atom written first (nothing before it to take the implicit hydrogen's place in the
// neighbour order) reads "@" with "H" the other way round: in every And whose one side holds a
// stereo mark and whose other side "H" or "H1" (through Ands), the marks flip (2 to 3, else 2).
void KxSmartsFirstAtomStereo(std::unique_ptr<KxExprBase>& expr);

// Double bonds between directional single bonds ("/", "\", "/?", "\?") get the cis or trans
// mark they imply (3, 4; 7, 8 when a "?" took part); marks that disagree leave a bond that
// matches nothing.
void KxSmartsDirectionalBonds(KxQMolBase& query);

// After ring perception of the query's own graph: ring atoms and ring bonds whose expression
// does not already say so (a ring test alone, or aromatic) get an explicit ring test.
void KxSmartsAddRingTests(KxQMolBase& query);

}  // namespace KxChem
