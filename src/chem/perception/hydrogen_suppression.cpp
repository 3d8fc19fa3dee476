/*
 * Decides which explicit hydrogens can be dropped and folds them into their parents' implicit
 * counts. KxSuppressHydrogens works in two passes: the first asks KxIsSuppressibleHydrogen about
 * each atom while the molecule is still whole and records the parents and new totals, the second
 * deletes and writes them back. The stereo checks all rest on the isotope tallies of
 * KxCountHydrogensByIsotope.
 */
#include "chem/perception/hydrogen_suppression.h"

#include <vector>

#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Distinct means at most one hydrogen per isotope class and at least one explicit. One plain H and
// one deuterium pass (u=1, d=1); one explicit and one implicit H fail, since both land in u,
// giving 2.
bool HasDistinctHydrogens(const KxAtomBase& atom) {
  unsigned u = 0, p = 0, d = 0, t = 0;
  if (!KxCountHydrogensByIsotope(atom, u, p, d, t)) return false;
  return u <= 1 && p <= 1 && d <= 1 && t <= 1 && (u + p + d + t) > 0;
}

}  // namespace

bool KxCountHydrogensByIsotope(const KxAtomBase& atom, unsigned& unspecified, unsigned& protium,
                               unsigned& deuterium, unsigned& tritium) {
  unspecified = protium = deuterium = tritium = 0;
  for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n) {
    if (!n->IsHydrogen()) continue;
    switch (n->GetIsotope()) {
      case 0: ++unspecified; break;
      case 1: ++protium; break;
      case 2: ++deuterium; break;
      case 3: ++tritium; break;
      default: break;
    }
  }
  const unsigned implicit = atom.GetImplicitHCount();
  unspecified += implicit;
  // Implicit hydrogens alone do not count: three implicit give 3 > 3, false, while one explicit
  // plain one beside two implicit gives 3 > 2, true.
  return protium || deuterium || tritium || unspecified > implicit;
}

bool KxHasUniqueIsotopicHydrogens(const KxAtomBase& atom) {
  if (atom.IsHydrogen() || atom.GetTotalHCount() == 0 || !atom.HasStereoSpecified(KxStereoAny)) return false;
  return HasDistinctHydrogens(atom);
}

bool KxHasCisTransHydrogenNbr(const KxAtomBase& atom) {
  if (atom.IsHydrogen() || atom.GetTotalHCount() == 0) return false;
  const KxAtomBase* partner = nullptr;
  unsigned hydrogenBonds = 0;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
    const KxAtomBase* nbr = b->GetNbr(&atom);
    if (!nbr) continue;
    if (b->GetOrder() == 2 && b->HasStereoSpecified(KxStereoCisTrans)) partner = nbr;
    else if (b->GetOrder() == 1 && nbr->IsHydrogen()) ++hydrogenBonds;
  }
  if (!partner || hydrogenBonds == 0) return false;
  // Either end suffices, because distinct hydrogens on one carbon define the double bond's
  // geometry for both.
  return HasDistinctHydrogens(atom) || HasDistinctHydrogens(*partner);
}

KxAtomBase* KxIsSuppressibleHydrogen(const KxAtomBase& h, const KxAtomBase* parent, bool retainPolar,
                                     bool retainStereo, bool retainIsotope) {
  if (!h.IsHydrogen() || h.GetImplicitHCount() != 0) return nullptr;
  if (retainIsotope && h.GetIsotope() != 0) return nullptr;
  if (h.GetFormalCharge() != 0 || h.GetDegree() != 1 || h.GetExplicitValence() != 1) return nullptr;
  if (retainPolar && h.IsPolarHydrogen()) return nullptr;
  KxAtomBase* p = nullptr;
  if (parent && h.IsConnected(parent)) {
    p = const_cast<KxAtomBase*>(parent);
  } else {
    // A null parent, or one not bonded to h, falls back to the first neighbour.
    KxIter<KxAtomBase> n(h.GetAtoms());
    if (n) p = *n;
  }
  if (!p || !retainStereo) return p;
  if (!p->IsHydrogen() && p->GetTotalHCount() > 0 && p->HasStereoSpecified(KxStereoAny) && HasDistinctHydrogens(*p))
    return nullptr;
  if (KxHasCisTransHydrogenNbr(*p)) return nullptr;
  return p;
}

bool KxSuppressHydrogens(KxMolBase& mol, bool retainPolar, bool retainStereo, bool retainIsotope) {
  if (!mol.HasAtoms()) return false;
  const unsigned n = mol.GetMaxAtomIdx();
  std::vector<int> count(n, 0);
  std::vector<KxAtomBase*> parentOf(n, nullptr);
  std::vector<unsigned char> stereoMark(n, 0);
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->GetIdx() < n) atoms.push_back(*it);

  bool any = false;
  for (KxAtomBase* atom : atoms) {
    const unsigned idx = atom->GetIdx();
    count[idx] += static_cast<int>(atom->GetImplicitHCount());
    // Skips atoms that carry implicit hydrogens or have just absorbed one. In H-H the first atom
    // raises the second's count to 1, so the second stays and the pair cannot delete each other.
    if (count[idx] != 0) continue;
    KxAtomBase* parent = KxIsSuppressibleHydrogen(*atom, nullptr, retainPolar, retainStereo, retainIsotope);
    if (!parent || parent->GetIdx() >= n) continue;
    ++count[parent->GetIdx()];
    parentOf[idx] = parent;
    stereoMark[idx] = parent->HasStereoSpecified(KxStereoTetra) ? 1 : 0;
    any = true;
  }
  if (!any) return false;

  for (KxAtomBase* atom : atoms) {
    const unsigned idx = atom->GetIdx();
    KxAtomBase* parent = parentOf[idx];
    if (!parent) {
      atom->SetImplicitHCount(static_cast<unsigned>(count[idx]));
      continue;
    }
    std::vector<KxAtomBase*> nbrs;
    if (stereoMark[idx])
      for (KxIter<KxAtomBase> nb(parent->GetAtoms()); nb; ++nb)
        if (*nb != atom) nbrs.push_back(*nb);
    if (nbrs.empty()) {
      mol.DeleteAtom(atom);
      continue;
    }
    nbrs.push_back(atom);
    // Read before the deletion, while the hydrogen is still a neighbour. It is listed last, so
    // dropping it keeps the order of the others and the same value can be stored for the shorter
    // list.
    const unsigned value = parent->GetStereo(nbrs, KxStereoTetra);
    mol.DeleteAtom(atom);
    nbrs.pop_back();
    if (value != 0) parent->SetStereo(nbrs, KxStereoTetra, value);
  }
  return true;
}

}  // namespace KxChem
