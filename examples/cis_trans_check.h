// The check that a fresh 2D drawing keeps cis/trans stereo, shared by the example programs: the
// stored values of the acyclic bonds, and how many of them the drawing gives back when the stereo
// is perceived from its coordinates alone.
#pragma once

#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/stereo_from_3d.h"
#include "system/iter_handle.h"

namespace KxExamples {

using namespace KxChem;
using KxSystem::KxIter;

struct StoredCisTrans {
  unsigned bond;
  std::vector<KxAtomBase*> refs;
  unsigned value;
};

// The acyclic bonds with cis/trans stereo and their values against a neighbour at each end.
inline std::vector<StoredCisTrans> CisTransOf(KxMolBase& mol) {
  std::vector<StoredCisTrans> out;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    if (b->IsInRing() || !b->HasStereoSpecified(KxStereoCisTrans)) continue;
    KxAtomBase* p = nullptr;
    KxAtomBase* q = nullptr;
    for (KxIter<KxAtomBase> n(b->GetBgn()->GetAtoms()); n && !p; ++n)
      if (*n != b->GetEnd()) p = *n;
    for (KxIter<KxAtomBase> n(b->GetEnd()->GetAtoms()); n && !q; ++n)
      if (*n != b->GetBgn()) q = *n;
    if (!p || !q) continue;
    const unsigned value = b->GetStereo({p, q}, KxStereoCisTrans);
    if (value != 0) out.push_back({b->GetIdx(), {p, q}, value});
  }
  return out;
}

inline unsigned KeptByDrawing(KxMolBase& mol, const std::vector<StoredCisTrans>& stored) {
  KxDefaultMol drawn;
  drawn.Copy(mol);
  std::vector<KxBondBase*> bonds(drawn.GetMaxBondIdx(), nullptr);
  std::vector<KxAtomBase*> atoms(drawn.GetMaxAtomIdx(), nullptr);
  for (KxIter<KxBondBase> b(drawn.GetBonds()); b; ++b) bonds[b->GetIdx()] = *b;
  for (KxIter<KxAtomBase> a(drawn.GetAtoms()); a; ++a) atoms[a->GetIdx()] = *a;
  // Only what the drawing says counts: the stored values go before the perception.
  for (const StoredCisTrans& s : stored)
    if (s.bond < bonds.size() && bonds[s.bond]) bonds[s.bond]->SetStereo({}, KxStereoCisTrans, 0);
  drawn.SetPerceived(KxPerceivedBondStereo, false);
  Kx3DToBondStereo(drawn);
  unsigned kept = 0;
  for (const StoredCisTrans& s : stored) {
    KxBondBase* b = s.bond < bonds.size() ? bonds[s.bond] : nullptr;
    if (!b) continue;
    const std::vector<KxAtomBase*> refs{atoms[s.refs[0]->GetIdx()], atoms[s.refs[1]->GetIdx()]};
    if (b->GetStereo(refs, KxStereoCisTrans) == s.value) ++kept;
  }
  return kept;
}

}  // namespace KxExamples
