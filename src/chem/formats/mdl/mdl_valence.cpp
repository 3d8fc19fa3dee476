/*
 * Works out implicit hydrogens as the gap between an atom's explicit valence and the valence the
 * MDL table allows it. One lookup serves both the pass over the records and the query for a single
 * atom. Both take the explicit valence and the charge from the atom, so bonds and charges have to
 * be set beforehand.
 */
#include "chem/formats/mdl/mdl_valence.h"

#include "chem/formats/mdl/mdl_atom_record.h"
#include "chem/formats/mdl/mdl_valence_table.h"
#include "chem/model/atom_base.h"

namespace KxChem {

unsigned KxMDLDefaultValence(unsigned atomicNum, int formalCharge, unsigned explicitValence) {
  const unsigned allowed = KxMDLAllowedValences(atomicNum, formalCharge);
  if (!allowed) return explicitValence;
  unsigned largest = 0;
  for (unsigned v = 1; v < 8; ++v) {
    if (!(allowed & (1u << v))) continue;
    if (v >= explicitValence) return v;
    // Uncharged nitrogen allows 3 and 5: an explicit 4 gives 5, but 6 also ends at 5, below the
    // explicit valence, so callers compare before they subtract.
    largest = v;
  }
  return largest;
}

void KxApplyMDLValences(KxMDLAtomRecord* records, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    const KxMDLAtomRecord& r = records[i];
    KxAtomBase& atom = *r.atom;
    const unsigned e = atom.GetExplicitValence();
    const unsigned code = r.valence;
    if (code == 0) {
      if (r.hydrogenCount) continue;
      unsigned n = KxMDLDefaultValence(atom.GetAtomicNum(), atom.GetFormalCharge(), e);
      if (e >= n) continue;
      n -= e;
      const unsigned lower = r.radical == 2 ? 1 : (r.radical == 1 || r.radical == 3) ? 2 : 0;
      // A neutral carbon with one single bond and a doublet has 4 - 1 = 3 open places, less 1 for
      // the radical: 2 hydrogens.
      if (n > lower) atom.SetImplicitHCount(n - lower);
    } else if (code < 15 && e < code) {
      atom.SetImplicitHCount(code - e);
    } else if (r.hydrogenCount) {
      atom.SetImplicitHCount(0);  // the valence column overrules the hydrogen count
    }
  }
}

unsigned KxGetMDLImplicitHCount(const KxAtomBase& atom) {
  const unsigned e = atom.GetExplicitValence();
  const unsigned n = KxMDLDefaultValence(atom.GetAtomicNum(), atom.GetFormalCharge(), e);
  return n > e ? n - e : 0;
}

}  // namespace KxChem
