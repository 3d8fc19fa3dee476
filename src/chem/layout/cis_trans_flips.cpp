/*
 * Compares, for each acyclic cis/trans bond, the side its angle slots would draw with the stereo
 * stored on the bond, and records the result in the bond table. Slot angles must already be filled
 * and the bond records initialised, since initialising clears the flip set here.
 */
#include "chem/layout/cis_trans_flips.h"

#include <vector>

#include "chem/layout/layout2d_constants.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"

namespace KxChem {

namespace {

// The first neighbour of atom other than across slot `except`, as a slot; -1 when none.
int FirstOtherSlot(const KxLayout2DAtom& a, unsigned except) {
  for (unsigned i = 0; i < a.degree; ++i)
    if (i != except) return static_cast<int>(i);
  return -1;
}

double Turn(float to, float from) {
  double g = static_cast<double>(to) - from;
  return g < 0 ? g + KxLayout2DTwoPiD : g;
}

}  // namespace

void KxLayout2DCisTransFlips(const KxMolBase& mol, KxLayout2DTables& t) {
  for (KxBondBase* bond : t.bondOf) {
    if (!bond || bond->IsInRing() || !bond->HasStereoSpecified(KxStereoCisTrans)) continue;
    const unsigned s = bond->GetBgn()->GetIdx(), e = bond->GetEnd()->GetIdx();
    const int se = KxLayout2DNeighbourSlot(t, s, e), es = KxLayout2DNeighbourSlot(t, e, s);
    if (se < 0 || es < 0) continue;
    const KxLayout2DAtom& as = t.atoms[s];
    const KxLayout2DAtom& ae = t.atoms[e];
    const int sp = FirstOtherSlot(as, se), eq = FirstOtherSlot(ae, es);
    if (sp < 0 || eq < 0) continue;
    const double g = Turn(as.angles[sp], as.angles[se]);
    const double v = Turn(ae.angles[eq], ae.angles[es]);
    const double pi = KxLayout2DPi;
    // Both gaps run counter-clockwise from the bond, each seen from its own end, so equal sides
    // mean opposite sides of the page: slots 0 and 2π/3 at both ends give 2.09 < π twice, trans. A
    // gap of exactly π counts as cis.
    const unsigned drawn = (g < pi && v < pi) || (g > pi && v > pi) ? KxStereoTrans : KxStereoCis;
    const std::vector<KxAtomBase*> refs{t.atomOf[as.links[sp].atom], t.atomOf[ae.links[eq].atom]};
    const unsigned stored = bond->GetStereo(refs, KxStereoCisTrans);
    if (stored == 0) continue;
    KxLayout2DBond& rec = t.bonds[bond->GetIdx()];
    rec.flip = drawn != stored;
    rec.flippable = 0;
  }
}

}  // namespace KxChem
