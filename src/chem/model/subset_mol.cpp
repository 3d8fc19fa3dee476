/*
 * Copies part of a molecule into another. KxSubsetMol selects atoms by a predicate and can make up
 * for cut bonds with implicit hydrogens or attachment atoms, while KxSubsetCopier takes lists of
 * atoms and reuses its rank tables and scratch arrays from one part to the next. Both keep the
 * bonds whose two ends are in the part, then copy atoms, bonds and coordinates, then stereo, reset
 * perceived data and copy groups last. Maps from source index to copy link these steps, so they
 * must be filled before stereo and groups are handled.
 */
#include "chem/model/subset_mol.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "chem/model/group_list.h"
#include "chem/model/model_tags.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// A stereo value is relative to a list of neighbours, so it is read against source neighbours and
// set against their copies in the same order. Where too few neighbours are mapped, the stereo data
// that came with the copy is deleted.
void CopyStereo(const std::vector<KxAtomBase*>& atoms, const std::vector<KxBondBase*>& bonds,
                const std::vector<char>& copied, KxAtomBase* const* atomMap, KxBondBase* const* bondMap) {
  for (KxAtomBase* a : atoms) {
    if (!a->HasStereoSpecified(KxStereoAny)) continue;
    KxAtomBase* copy = atomMap[a->GetIdx()];
    std::vector<KxAtomBase*> nbrs, mapped;
    // A neighbour outside the part still counts here if the attachment step mapped it to an
    // attachment atom.
    for (KxIter<KxAtomBase> n(a->GetAtoms()); n; ++n)
      if (KxAtomBase* m = atomMap[(*n)->GetIdx()]) {
        nbrs.push_back(*n);
        mapped.push_back(m);
      }
    const unsigned value = nbrs.size() >= 3 ? a->GetStereo(nbrs, KxStereoTetra) : 0;
    if (value != 0)
      copy->SetStereo(mapped, KxStereoTetra, value);
    else
      copy->DeleteData(KxTagAtomStereo);
  }
  for (KxBondBase* b : bonds) {
    KxBondBase* copy = copied[b->GetIdx()] ? bondMap[b->GetIdx()] : nullptr;
    if (!copy || !b->HasStereoSpecified(KxStereoAny)) continue;
    KxAtomBase* bgn = b->GetBgn();
    KxAtomBase* end = b->GetEnd();
    KxAtomBase* first = nullptr;
    KxAtomBase* second = nullptr;
    // Cis/trans needs one mapped neighbour at each end besides the other end of the bond. The
    // first found on each side is used, and the value is read and set for that same pair.
    for (KxIter<KxAtomBase> n(bgn->GetAtoms()); n && !first; ++n)
      if (*n != end && atomMap[(*n)->GetIdx()]) first = *n;
    for (KxIter<KxAtomBase> n(end->GetAtoms()); n && !second; ++n)
      if (*n != bgn && atomMap[(*n)->GetIdx()]) second = *n;
    const unsigned value = first && second ? b->GetStereo({first, second}, KxStereoCisTrans) : 0;
    if (value != 0)
      copy->SetStereo({atomMap[first->GetIdx()], atomMap[second->GetIdx()]}, KxStereoCisTrans, value);
    else
      copy->DeleteData(KxTagBondStereo);
  }
}

// The first steps of a copy: dst cleared and given src's data, title, reaction flag and
// dimension, then atoms (in their order), bonds (in theirs) with their ends, and coordinates.
// The maps and copied are by src index and come in empty.
void CopyAtomsAndBonds(KxMolBase& dst, const KxMolBase& src, const std::vector<KxAtomBase*>& atoms,
                       const std::vector<KxBondBase*>& bonds, KxAtomBase** atomMap, KxBondBase** bondMap,
                       std::vector<char>& copied) {
  dst.Clear();
  // Assigns only the KxBase part; atoms and bonds are made one by one below.
  static_cast<KxBase&>(dst) = src;
  dst.SetTitle(src.GetTitle());
  dst.SetRxn(src.IsRxn());
  dst.SetDimension(src.GetDimension());
  for (KxAtomBase* a : atoms) atomMap[a->GetIdx()] = dst.NewAtom(*a);
  for (KxBondBase* b : bonds) {
    KxBondBase* copy = dst.NewBond(nullptr, nullptr, 0);
    bondMap[b->GetIdx()] = copy;
    copied[b->GetIdx()] = 1;
    copy->Copy(*b);
  }
  // Ends are set by walking each atom's own bond list, so the calls for an atom follow that list's
  // order. A visit sets at most one end, and the other is set when the walk reaches the bond's
  // other atom.
  for (KxAtomBase* a : atoms) {
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      const unsigned bi = (*b)->GetIdx();
      if (!copied[bi]) continue;
      KxBondBase* copy = bondMap[bi];
      if (!copy->GetBgn() && (*b)->GetBgn() == a)
        copy->SetBgn(atomMap[a->GetIdx()]);
      else if (!copy->GetEnd() && (*b)->GetEnd() == a)
        copy->SetEnd(atomMap[a->GetIdx()]);
    }
  }
  if (src.GetMaxAtomIdx() != 0) {
    // The buffer is laid out by the copy's indices, not the source's: a copy with index 2 takes
    // floats 6 to 8.
    std::vector<float> to(3 * std::size_t(dst.GetMaxAtomIdx()), 0.0f);
    for (KxAtomBase* a : atoms) src.GetAtomCoords(a, &to[3 * std::size_t(atomMap[a->GetIdx()]->GetIdx())]);
    if (!to.empty()) dst.SetCoords(to.data());
  }
}

}  // namespace

bool KxSubsetMol(KxMolBase& dst, const KxMolBase& src, const KxUnaryPredicate<KxAtomBase>& pred,
                 bool adjustHydrogens, bool attachments, KxAtomBase** atomMap, KxBondBase** bondMap) {
  if (&dst == &src) {
    // Clearing the destination would destroy the source it is to be read from.
    KxSystem::KxWarning("%s the destination must not be the source molecule", "KxSubsetMol()");
    return false;
  }
  const unsigned maxAtom = src.GetMaxAtomIdx();
  const unsigned maxBond = src.GetMaxBondIdx();
  std::vector<KxAtomBase*> atoms;
  std::vector<char> passes(maxAtom, 0);
  for (KxIter<KxAtomBase> a(src.GetAtoms()); a; ++a)
    if (pred(**a)) {
      atoms.push_back(*a);
      passes[(*a)->GetIdx()] = 1;
    }
  std::vector<KxBondBase*> bonds;
  for (KxIter<KxBondBase> b(src.GetBonds()); b; ++b)
    if (passes[(*b)->GetBgnIdx()] && passes[(*b)->GetEndIdx()]) bonds.push_back(*b);

  // Maps passed by the caller need room for GetMaxAtomIdx and GetMaxBondIdx entries; whatever they
  // held is overwritten with null.
  std::vector<KxAtomBase*> ownAtomMap;
  if (!atomMap) {
    ownAtomMap.resize(maxAtom);
    atomMap = ownAtomMap.data();
  }
  std::fill(atomMap, atomMap + maxAtom, nullptr);
  std::vector<KxBondBase*> ownBondMap;
  if (!bondMap) {
    ownBondMap.resize(maxBond);
    bondMap = ownBondMap.data();
  }
  std::fill(bondMap, bondMap + maxBond, nullptr);
  // Kept apart from bondMap, which later also receives bonds to attachment atoms that are not
  // copies.
  std::vector<char> copied(maxBond, 0);
  CopyAtomsAndBonds(dst, src, atoms, bonds, atomMap, bondMap, copied);

  std::unordered_set<const KxAtomBase*> attachAtoms;
  if (adjustHydrogens || attachments) {
    unsigned k = 1;
    // Makes up for one cut bond at its kept end `s`. Hydrogens win when both options are set, and
    // a cut bond of order 2 adds 2 to the count. Atoms of atomic number 0 are skipped and use up
    // no number, so attachment atoms are not themselves extended.
    auto treat = [&](KxBondBase* b, KxAtomBase* s) {
      KxAtomBase* x = atomMap[s->GetIdx()];
      if (!x || x->GetAtomicNum() == 0) return;
      if (adjustHydrogens) {
        x->SetImplicitHCount(x->GetImplicitHCount() + b->GetOrder());
      } else {
        KxAtomBase* star = dst.NewAtom(0u);
        star->SetMapIdx(k);
        attachAtoms.insert(star);
        // Lets the attachment atom stand in for the left-out neighbour when stereo is copied. If
        // that neighbour was bonded to several kept atoms, each bond gets its own attachment atom
        // but the map names the first.
        KxAtomBase* other = b->GetNbr(s);
        if (other && !atomMap[other->GetIdx()]) atomMap[other->GetIdx()] = star;
        bondMap[b->GetIdx()] = dst.NewBond(x, star, b->GetOrder());
      }
      ++k;
    };
    for (KxIter<KxBondBase> b(src.GetBonds()); b; ++b) {
      if (copied[(*b)->GetIdx()]) continue;
      KxAtomBase* bgn = (*b)->GetBgn();
      KxAtomBase* end = (*b)->GetEnd();
      // Both ends are tested before either is treated, since treating one may map the other to a
      // new attachment atom.
      const bool bgnMapped = atomMap[bgn->GetIdx()] != nullptr;
      const bool endMapped = atomMap[end->GetIdx()] != nullptr;
      if (bgnMapped) treat(*b, bgn);
      if (endMapped) treat(*b, end);
    }
  }

  // Must follow the attachment step, whose map entries can supply the neighbours a stereo value
  // needs.
  CopyStereo(atoms, bonds, copied, atomMap, bondMap);
  dst.ResetPerceived();

  if (attachAtoms.empty()) {
    KxCopyGroups(dst, src, atomMap, bondMap);
  } else {
    // Attachment atoms are no part of the source's groups.
    std::vector<KxAtomBase*> groupAtoms(atomMap, atomMap + maxAtom);
    // Filtering is done on copies of the maps, so the caller's maps still show the attachment
    // atoms and bonds.
    std::vector<KxBondBase*> groupBonds(bondMap, bondMap + maxBond);
    auto isAttachment = [&](const KxAtomBase* m) { return m && attachAtoms.count(m) != 0; };
    for (unsigned i = 0; i < maxAtom; ++i)
      if (isAttachment(groupAtoms[i])) groupAtoms[i] = nullptr;
    for (unsigned i = 0; i < maxBond; ++i)
      if (groupBonds[i] && (isAttachment(groupBonds[i]->GetBgn()) || isAttachment(groupBonds[i]->GetEnd())))
        groupBonds[i] = nullptr;
    KxCopyGroups(dst, src, groupAtoms.data(), groupBonds.data());
  }
  return true;
}

// Ranks are positions in iteration order, which need not equal the indices. They and the array
// sizes are taken once, so they fit src as it is now.
KxSubsetCopier::KxSubsetCopier(const KxMolBase& src)
    : m_src(src),
      m_atomRank(src.GetMaxAtomIdx(), 0),
      m_bondRank(src.GetMaxBondIdx(), 0),
      m_atomMap(src.GetMaxAtomIdx(), nullptr),
      m_bondMap(src.GetMaxBondIdx(), nullptr),
      m_copied(src.GetMaxBondIdx(), 0),
      m_inPart(src.GetMaxAtomIdx(), 0) {
  unsigned rank = 0;
  for (KxIter<KxAtomBase> a(src.GetAtoms()); a; ++a) m_atomRank[(*a)->GetIdx()] = rank++;
  rank = 0;
  for (KxIter<KxBondBase> b(src.GetBonds()); b; ++b) m_bondRank[(*b)->GetIdx()] = rank++;
}

bool KxSubsetCopier::Copy(KxMolBase& dst, std::vector<KxAtomBase*> atoms) {
  if (&dst == &m_src) {
    KxSystem::KxWarning("%s the destination must not be the source molecule", "KxSubsetCopier::Copy()");
    return false;
  }
  // The atoms and bonds in the source's order, as the predicate copy takes them.
  atoms.erase(std::remove_if(atoms.begin(), atoms.end(),
                             [&](const KxAtomBase* a) { return !a || a->GetIdx() >= m_inPart.size(); }),
              atoms.end());
  const auto byAtomRank = [&](const KxAtomBase* x, const KxAtomBase* y) {
    return m_atomRank[x->GetIdx()] < m_atomRank[y->GetIdx()];
  };
  // Parts listed in the source's order, as gathered by a walk over its atoms, need no sort.
  if (!std::is_sorted(atoms.begin(), atoms.end(), byAtomRank)) std::sort(atoms.begin(), atoms.end(), byAtomRank);
  // Sorting by rank has put repeated atoms side by side, so this leaves each one once.
  atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
  for (KxAtomBase* a : atoms) m_inPart[a->GetIdx()] = 1;
  std::vector<KxBondBase*> bonds;
  // The full walk starts at a quarter of the index range: with 1000 indices, 250 atoms take it and
  // 249 use the atoms' own bond lists.
  if (4 * atoms.size() >= m_inPart.size()) {
    // Most of the molecule: its bonds in order, with no sort.
    for (KxIter<KxBondBase> b(m_src.GetBonds()); b; ++b)
      if (m_inPart[(*b)->GetBgnIdx()] && m_inPart[(*b)->GetEndIdx()]) bonds.push_back(*b);
  } else {
    // A bond is gathered only from its begin atom, so its end atom does not add it again; the sort
    // then restores the source's bond order.
    for (KxAtomBase* a : atoms)
      for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b)
        if ((*b)->GetBgn() == a && m_inPart[(*b)->GetBgnIdx()] && m_inPart[(*b)->GetEndIdx()]) bonds.push_back(*b);
    std::sort(bonds.begin(), bonds.end(), [&](const KxBondBase* x, const KxBondBase* y) {
      return m_bondRank[x->GetIdx()] < m_bondRank[y->GetIdx()];
    });
    bonds.erase(std::unique(bonds.begin(), bonds.end()), bonds.end());
  }

  CopyAtomsAndBonds(dst, m_src, atoms, bonds, m_atomMap.data(), m_bondMap.data(), m_copied);
  CopyStereo(atoms, bonds, m_copied, m_atomMap.data(), m_bondMap.data());
  dst.ResetPerceived();
  KxCopyGroups(dst, m_src, m_atomMap.data(), m_bondMap.data());

  // The scratch back to empty, in time that follows the part.
  for (KxAtomBase* a : atoms) m_inPart[a->GetIdx()] = 0, m_atomMap[a->GetIdx()] = nullptr;
  // The next Copy relies on empty scratch: a mark left in m_copied would make it try to join a
  // bond it never made, and a leftover map entry would point into an earlier destination.
  for (KxBondBase* b : bonds) m_copied[b->GetIdx()] = 0, m_bondMap[b->GetIdx()] = nullptr;
  return true;
}

}  // namespace KxChem
