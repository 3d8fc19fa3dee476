/*
 * Turns the stereo stored on atoms and bonds into the numbers a document carries. Each value is
 * asked for against reference atoms picked by hydrogen status and index, so neither the neighbour
 * storage order nor the atoms the stereo was set with affect it. Atom values use the whole sorted
 * neighbour list, bond values one reference per end.
 */
#include "json/mol_json_writer_stereo.h"

#include <algorithm>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/model_tags.h"
#include "system/iter_handle.h"
#include "system/type_id.h"

namespace KxChem {

using KxSystem::KxIter;

std::vector<KxAtomBase*> KxJSONSortedNbrs(const KxAtomBase& atom) {
  std::vector<KxAtomBase*> nbrs;
  for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n) nbrs.push_back(*n);
  std::sort(nbrs.begin(), nbrs.end(), [](const KxAtomBase* a, const KxAtomBase* b) { return a->GetIdx() < b->GetIdx(); });
  return nbrs;
}

namespace {

KxAtomBase* FirstReference(const KxAtomBase& end, const KxAtomBase& other) {
  KxAtomBase* best = nullptr;
  for (KxIter<KxAtomBase> n(end.GetAtoms()); n; ++n) {
    KxAtomBase* atom = *n;
    if (atom == &other) continue;
    if (!best) {
      best = atom;
      continue;
    }
    const bool h = atom->IsHydrogen(), bestH = best->IsHydrogen();
    // The index decides only between two atoms of the same kind: a chlorine of index 4 beats a
    // hydrogen of index 3.
    if (h != bestH ? !h : atom->GetIdx() < best->GetIdx()) best = atom;
  }
  return best;
}

}  // namespace

void KxJSONBondStereoRefs(const KxBondBase& bond, KxAtomBase*& bgnRef, KxAtomBase*& endRef) {
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  bgnRef = FirstReference(*bgn, *end);
  endRef = FirstReference(*end, *bgn);
}

unsigned KxJSONAtomStereoValue(const KxAtomBase& atom) {
  if (!atom.HasStereoSpecified(KxStereoAny)) return 0;
  return atom.GetStereo(KxJSONSortedNbrs(atom), KxStereoTetra);
}

unsigned KxJSONBondStereoValue(const KxBondBase& bond) {
  // A mark of another type, or a cleared mark of 0, is no display value: the cis/trans value
  // then stands rather than being hidden.
  const KxSystem::KxBaseData* mark = bond.FindEntry(KxTagBondMark);
  if (mark && mark->GetType() == KxSystem::KxTypeId<int>()) {
    if (const unsigned value = bond.GetData<unsigned>(KxTagBondMark)) return value;
  }
  if (!bond.HasStereoSpecified(KxStereoCisTrans)) return 0;
  KxAtomBase* bgnRef = nullptr;
  KxAtomBase* endRef = nullptr;
  KxJSONBondStereoRefs(bond, bgnRef, endRef);
  // Cis/trans needs an atom on both sides, so an end whose hydrogens are all implicit gives 0 even
  // when stereo is specified.
  if (!bgnRef || !endRef) return 0;
  return bond.GetStereo({bgnRef, endRef}, KxStereoCisTrans);
}

}  // namespace KxChem
