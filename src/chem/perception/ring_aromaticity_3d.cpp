/*
 * Finds aromatic rings of five or six atoms and settles the hydrogens, charges and outer double
 * bonds they imply. A depth-first search from open trigonal ring atoms collects closed paths; the
 * atoms of a path are classified, and a ring that can be brought to 4k + 2 electrons is marked
 * aromatic. Molecule and work state change as rings are found, so later rings are judged on
 * earlier results.
 */
#include "chem/perception/ring_aromaticity_3d.h"

#include "chem/perception/bond_order_rules.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using KxSystem::KxIter;

bool IsChalcogenFamily(unsigned e) { return e == 8 || e == 16 || e == 34 || e == 52; }
bool IsOSSe(unsigned e) { return e == 8 || e == 16 || e == 34; }

// Depth-first search for closed paths of 5 or 6 trigonal ring atoms from a start atom.
struct RingPathSearch {
  KxBondOrderWork& w;
  std::vector<unsigned char> onPath;
  std::vector<KxAtomBase*> atoms;
  std::vector<KxBondBase*> bonds;

  // Atoms and bonds run in step: bonds[i] joins atoms[i] to atoms[i + 1], and the closing bond is
  // added just for the call. A ring can be met in both directions, the second time with the first
  // call's changes.
  void Extend(KxAtomBase* x) {
    for (const KxAtomLink& l : w.Links(x)) {
      KxBondBase* bond = l.bond;
      if (!bond->IsInRing()) continue;
      KxAtomBase* nbr = l.nbr;
      if (nbr == atoms[0]) {
        if (atoms.size() >= 5 && (bonds.empty() || bond != bonds.back())) {
          bonds.push_back(bond);
          KxAssignRingAromaticity(w, atoms, bonds);
          bonds.pop_back();
        }
        continue;
      }
      if (atoms.size() >= 6 || onPath[nbr->GetIdx()] || w.State(nbr) != KxGeomTrigonal) continue;
      onPath[nbr->GetIdx()] = 1;
      atoms.push_back(nbr);
      bonds.push_back(bond);
      Extend(nbr);  // bounded: paths never exceed 6 atoms
      bonds.pop_back();
      atoms.pop_back();
      onPath[nbr->GetIdx()] = 0;
    }
  }
};

}  // namespace

unsigned KxRingAtomClassElectrons(int cls) {
  // By class: 0 chalcogen; 1 other carbon; 2 carbon with a terminal O, S or Se on a single bond; 3
  // carbon with outer =O, =S or =Se; 4 charged or double-bonded nitrogen; 5 nitrogen with two
  // single bonds only; 6 with three; 7 with three, one to a terminal oxygen; 8 carbon with an
  // outer carbon; 10 nitrogen with outer =O.
  static const unsigned kElectrons[] = {2, 1, 1, 0, 1, 1, 2, 2, 1, 1, 1};
  return cls >= 0 && cls <= 10 ? kElectrons[cls] : 0;
}

int KxRingAtomClass(const KxAtomBase& atom) {
  const unsigned e = atom.GetAtomicNum();
  if (e != 6 && e != 7 && !IsChalcogenFamily(e)) return -1;
  const int q = atom.GetFormalCharge();
  if (q < -1 || q > 1) return -1;
  const unsigned h = atom.GetImplicitHCount();
  if (h > 1) return -1;
  // An implicit hydrogen counts as a single bond, so NH with two single ring bonds has s = 3 and
  // gets class 6.
  unsigned s = h, t = 0;
  const KxAtomBase* exoSingle = nullptr;
  const KxAtomBase* exoDouble = nullptr;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    const unsigned order = (*it)->GetOrder();
    if (order > 2) return -1;
    if (order == 2) {
      ++t;
      if (!(*it)->IsInRing()) exoDouble = (*it)->GetNbr(&atom);
    } else {
      ++s;
      if (!(*it)->IsInRing()) exoSingle = (*it)->GetNbr(&atom);
    }
  }
  if (s + t > 3 || s == 0) return -1;
  const bool exoDoubleOSSe = exoDouble && IsOSSe(exoDouble->GetAtomicNum());
  if (IsChalcogenFamily(e)) return q == 0 && s == 2 && t == 0 ? 0 : -1;
  if (e == 6) {
    if (q != 0) return -1;
    if (s == 1) return t == 1 ? 1 : -1;
    if (s == 2 && t == 0) return 1;
    if (s == 2 && t == 1) return exoDoubleOSSe ? 3 : 1;
    if (s == 3) {
      if (exoSingle && exoSingle->GetAtomicNum() == 6) return 8;
      if (exoSingle && IsOSSe(exoSingle->GetAtomicNum()) && exoSingle->GetDegree() == 1) return 2;
      return 1;
    }
    return -1;
  }
  // Nitrogen.
  if (q == 1) return 4;
  if (q != 0) return -1;
  if (s == 1) return 4;
  if (s == 2 && t == 1) return exoDouble && exoDouble->GetAtomicNum() == 8 ? 10 : 4;
  if (s == 2 && t == 0) return 5;
  if (s == 3)
    return exoSingle && exoSingle->GetAtomicNum() == 8 && exoSingle->GetDegree() == 1 ? 7 : 6;
  return -1;
}

void KxAssignRingAromaticity(KxBondOrderWork& w, const std::vector<KxAtomBase*>& atoms,
                             const std::vector<KxBondBase*>& bonds) {
  const size_t n = atoms.size();
  std::vector<int> cls(n);
  for (size_t k = 0; k < n; ++k)
    if ((cls[k] = KxRingAtomClass(*atoms[k])) < 0) return;
  auto at = [n](size_t k) { return k % n; };
  auto makeFirstNonRingDouble = [](KxAtomBase* a) {
    if (KxBondBase* b = KxGetFirstNonRingBond(*a)) b->SetOrder(2);
  };

  for (size_t k = 0; k < n; ++k) {
    // Adding n - 1 avoids the unsigned wrap of k - 1 at k = 0. With both ring neighbours closed,
    // the atom is settled by its outer bond or a hydrogen.
    if (w.IsOpen(atoms[at(k + n - 1)]) || w.IsOpen(atoms[at(k + 1)])) continue;
    if (cls[k] == 2) {
      w.Close(atoms[k]);
      makeFirstNonRingDouble(atoms[k]);
      cls[k] = 3;
    } else if (cls[k] == 5) {
      w.Close(atoms[k]);
      atoms[k]->SetImplicitHCount(1);
      cls[k] = 6;
    } else if (cls[k] == 7) {
      w.Close(atoms[k]);
      cls[k] = 6;
    }
  }

  auto electrons = [&] {
    unsigned e = 0;
    for (int c : cls) e += KxRingAtomClassElectrons(c);
    return e;
  };
  unsigned E = electrons();
  int K = 0;
  for (int c : cls) K += c;

  bool special = false;
  if (n == 5 && E == 4 && K == 15) {
    // N, C=O, N, C, C counts 1 + 0 + 1 + 1 + 1 = 4; a hydrogen on both nitrogens makes it 2 + 0 +
    // 2 + 1 + 1 = 6.
    static const int kPattern[] = {5, 3, 5, 1, 1};
    for (size_t k = 0; k < 5 && !special; ++k) {
      bool match = true;
      for (size_t i = 0; i < 5; ++i) match = match && cls[at(k + i)] == kPattern[i];
      if (!match || !w.IsOpen(atoms[k]) || !w.IsOpen(atoms[at(k + 2)])) continue;
      for (size_t i : {k, at(k + 2)}) {
        w.Close(atoms[i]);
        atoms[i]->SetImplicitHCount(1);
        cls[i] = 6;
      }
      special = true;
    }
  } else if (n == 6 && E == 6 && K == 8) {
    // This ring already counts six electrons and would pass as aromatic; two short outer bonds on
    // opposite atoms make it a quinone instead.
    static const int kPattern[] = {2, 1, 1, 2, 1, 1};
    for (size_t k = 0; k < 6; ++k) {
      bool match = true;
      for (size_t i = 0; i < 6; ++i) match = match && cls[at(k + i)] == kPattern[i];
      if (!match) continue;
      KxBondBase* b1 = KxGetFirstNonRingBond(*atoms[k]);
      KxBondBase* b2 = KxGetFirstNonRingBond(*atoms[at(k + 3)]);
      if (!b1 || !b2) continue;
      if (w.Dist2(b1->GetBgn(), b1->GetEnd()) < 1.65 && w.Dist2(b2->GetBgn(), b2->GetEnd()) < 1.65) {
        w.Close(atoms[k]);
        w.Close(atoms[at(k + 3)]);
        b1->SetOrder(2);
        b2->SetOrder(2);
        return;  // a quinone: no aromatic ring
      }
    }
  }

  if (!special) {
    auto first = [&](auto pred) -> int {
      for (size_t k = 0; k < n; ++k)
        if (pred(k)) return int(k);
      return -1;
    };
    int k;
    // Each step from here moves E by one to reach 4k + 2, after which no later condition holds. So
    // at most one applies, and their order is the priority. E must change together with cls.
    if (E % 4 == 3 && (k = first([&](size_t i) { return cls[i] == 7; })) >= 0) {
      makeFirstNonRingDouble(atoms[k]);
      cls[k] = 10;
      --E;
    }
    auto protonate = [&](int i) {
      w.Close(atoms[i]);
      atoms[i]->SetImplicitHCount(1);
      cls[i] = 6;
      ++E;
    };
    if (E % 4 == 1 && (k = first([&](size_t i) {
                         return cls[i] == 5 && (cls[at(i + n - 1)] == 3 || cls[at(i + 1)] == 3);
                       })) >= 0)
      protonate(k);
    // In pyrrole, a class 5 nitrogen and four carbons give 5 electrons, and the added hydrogen
    // makes 6.
    if (E % 4 == 1 && (k = first([&](size_t i) { return cls[i] == 5; })) >= 0) protonate(k);
    // A class 6 nitrogen and five carbons give 2 + 5 = 7; turning one outer C-O into C=O takes
    // that to 6.
    if (E % 4 == 3 && (k = first([&](size_t i) { return cls[i] == 2; })) >= 0) {
      w.Close(atoms[k]);
      makeFirstNonRingDouble(atoms[k]);
      cls[k] = 3;
      --E;
    }
    if (E % 4 == 3 && (k = first([&](size_t i) { return cls[i] == 6 && !atoms[i]->IsAromatic(); })) >= 0) {
      atoms[k]->SetFormalCharge(1);
      cls[k] = 4;
      --E;
    }
    if (E % 4 == 3 && (k = first([&](size_t i) { return cls[i] == 8; })) >= 0) {
      atoms[k]->SetFormalCharge(1);
      cls[k] = 3;
      --E;
    }
  }

  // The count is taken afresh from the classes. Changes made above stay even when the ring stops
  // here.
  if (electrons() % 4 != 2) return;
  for (size_t k = 0; k < n; ++k) {
    if (cls[k] == 0 || cls[k] == 3 || cls[k] == 6) w.Close(atoms[k]);
    atoms[k]->SetAromatic(true);
    bonds[k]->SetAromatic(true);
  }
}

void KxPerceiveRingAromaticityFrom3D(KxBondOrderWork& w) {
  RingPathSearch search{w, std::vector<unsigned char>(w.mol.GetMaxAtomIdx(), 0), {}, {}};
  for (KxAtomBase* a : w.atoms) {
    // Tested as each atom comes up, so atoms made aromatic by an earlier ring start no new search;
    // paths may still pass through them, as fused rings need.
    if (!w.IsOpen(a) || w.State(a) != KxGeomTrigonal || !a->IsInRing() || a->IsAromatic()) continue;
    search.atoms.assign(1, a);
    search.bonds.clear();
    search.onPath[a->GetIdx()] = 1;
    search.Extend(a);
    search.onPath[a->GetIdx()] = 0;
  }
}

}  // namespace KxChem
