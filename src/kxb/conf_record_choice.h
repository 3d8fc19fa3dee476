// The choice of a multi-conformer molecule's conformer record: the nine coordinate writers as
// the alternatives of one KxWriteOneFxn, so that the first form that applies is written.
#pragma once

#include "chem/model/mcmol_base.h"
#include "kxb/object_write_fxns.h"

namespace KxSystem {

// Appends, in the order they are tried: the coded and the plain double offsets, the coded and
// the plain half offsets, the coded float offsets (only with codedFloat, a handler feature the
// default set leaves off), the plain float offsets, then the half, double and float Cartesian
// forms. A molecule whose conformers all carry offsets is so written as offsets in its own
// precision (coded when that is smaller), any other one as Cartesian coordinates.
void KxAddConfRecordWriters(KxWriteOneFxn<KxChem::KxMCMolBase>& choice, bool codedFloat);

}  // namespace KxSystem
