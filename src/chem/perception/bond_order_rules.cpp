/*
 * Assigns bond orders from element, degree, geometry, given charges and distances.
 * KxApplyElementRules makes one pass over the work's atoms, and ApplyToAtom picks a rule by atomic
 * number and degree. A rule that recognises a group writes the orders straight onto the bonds,
 * while many atoms that fit no group are handed to w.Open. The pass is sequential, so a bond
 * doubled from one atom is already set when its partner is reached, and several rules first look
 * for a multiple bond. The length and nitroso tests near the end only read atoms.
 */
#include "chem/perception/bond_order_rules.h"

#include <vector>

#include "chem/perception/neighbourhood.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using KxSystem::KxIter;

bool IsChalcogen(unsigned num) { return num == 8 || num == 16 || num == 34 || num == 52; }

bool IsTerminal(const KxAtomBase& atom, unsigned num) {
  return atom.GetAtomicNum() == num && atom.GetDegree() == 1;
}

// A terminal atom that the file already gave a negative charge holds a single bond: were it
// given the double bond, the charge perception would charge its partner too (an aspartate of
// -2). It still counts where it confirms a group.
bool IsGivenAnion(const KxAtomBase& atom) { return atom.GetDegree() == 1 && atom.GetFormalCharge() < 0; }

// A terminal chalcogen that can take the double bond of its group.
bool IsTerminalChalcogen(const KxAtomBase& atom, unsigned num) { return IsTerminal(atom, num) && !IsGivenAnion(atom); }

// A tie keeps b1, the bond met earlier in the callers' loops. A null b1 yields b2, which must not
// be null.
KxBondBase* ShorterBond(const KxBondOrderWork& w, const KxAtomBase* atom, KxBondBase* b1, KxBondBase* b2) {
  if (!b1) return b2;
  return w.Dist2(atom, b2->GetNbr(atom)) < w.Dist2(atom, b1->GetNbr(atom)) ? b2 : b1;
}

// Doubles the shortest bond to a terminal chalcogen and reports whether there was one; equal
// lengths keep the first in link order. Orders the atom already has are not looked at.
bool DoubleBondToTerminalChalcogen(KxBondOrderWork& w, KxAtomBase* atom) {
  KxBondBase* best = nullptr;
  double bestD2 = 0;
  for (const KxAtomLink& l : w.Links(atom)) {
    KxBondBase* b = l.bond;
    const KxAtomBase* nbr = l.nbr;
    if (nbr->GetDegree() != 1 || !IsChalcogen(nbr->GetAtomicNum()) || IsGivenAnion(*nbr)) continue;
    const double d2 = w.Dist2(atom, nbr);
    if (!best || d2 < bestD2) {
      best = b;
      bestD2 = d2;
    }
  }
  if (best) best->SetOrder(2);
  return best != nullptr;
}

// True means the carbon is settled; false sends it on to CarbonDegree3. Both links are read by
// index, so the atom must have two bonds.
bool LinearCarbonRules(KxBondOrderWork& w, KxAtomBase* c) {
  if (w.HasMultipleBond(c)) return true;
  if (w.State(c) != KxGeomLinear || c->IsInRing()) return false;
  const KxAtomLinks bonds = w.Links(c);
  KxBondBase* b1 = bonds[0].bond;
  KxBondBase* b2 = bonds[1].bond;
  KxAtomBase* q1 = bonds[0].nbr;
  KxAtomBase* q2 = bonds[1].nbr;
  if (q1->GetDegree() != 1 || q2->GetDegree() != 1) return false;
  const unsigned e1 = q1->GetAtomicNum(), e2 = q2->GetAtomicNum();
  auto cos = [](unsigned e) { return e == 6 || e == 8 || e == 16; };
  // With nitrogen at just one end the triple bond goes there and the other bond is left alone: in
  // N-C-S only the N-C bond changes.
  if (e1 == 7 && e2 != 7 && cos(e2)) {
    b1->SetOrder(3);
  } else if (e2 == 7 && e1 != 7 && cos(e1)) {
    b2->SetOrder(3);
  } else if (e1 == 8 && e2 == 8) {
    b1->SetOrder(2);
    b2->SetOrder(2);
  } else if (e1 == 7 && e2 == 7) {
    (w.Dist2(c, q2) < w.Dist2(c, q1) ? b2 : b1)->SetOrder(3);
  } else if (e1 == 6 && e2 == 6) {
    // The limit is 1.25 squared. An end at 1.20 (1.44) gets the triple bond, while two ends at
    // 1.31 (1.7161) both fail and become a pair of double bonds.
    if (w.Dist2(c, q1) < 1.5625) {
      b1->SetOrder(3);
    } else if (w.Dist2(c, q2) < 1.5625) {
      b2->SetOrder(3);
    } else {
      b1->SetOrder(2);
      b2->SetOrder(2);
    }
  } else {
    return false;
  }
  return true;
}

// Tries carbonyl, thiocarbonyl, amidine and oxime in that order and stops at the first that fits,
// so a urea carbon gets its C=O before its two nitrogens can count as an amidine. When it returns
// false it has changed no bond.
bool CarbonGroupRules(KxBondOrderWork& w, KxAtomBase* c) {
  if (w.HasMultipleBond(c)) return true;
  const KxAtomLinks bonds = w.Links(c);
  // A ring carbon that is not trigonal gets no confirmation from oxygen or nitrogen neighbours;
  // sulfur confirms regardless.
  const bool mayConfirm = !c->IsInRing() || w.State(c) == KxGeomTrigonal;

  // Carbonyl.
  KxBondBase* chosen = nullptr;
  bool confirmed = false;
  for (const KxAtomLink& l : bonds) {
    KxBondBase* b = l.bond;
    const KxAtomBase* q = l.nbr;
    const unsigned e = q->GetAtomicNum();
    if (e == 8) {
      const bool candidate = q->GetDegree() == 1 && !IsGivenAnion(*q);
      if (candidate && !chosen) {
        chosen = b;
      } else if (mayConfirm) {
        // A further oxygen both confirms the group and, if terminal and uncharged, competes for
        // the double bond: after one at 1.30 (1.69 squared), one at 1.22 (1.4884) takes over.
        confirmed = true;
        if (candidate) chosen = ShorterBond(w, c, chosen, b);
      }
    } else if (e == 7) {
      if (mayConfirm) confirmed = true;
    } else if (e == 16) {
      confirmed = true;
    }
  }
  // A lone terminal oxygen between carbons, as in a ketone, stays unconfirmed, and the geometry
  // test in CarbonDegree3 decides instead.
  if (confirmed && chosen) {
    chosen->SetOrder(2);
    return true;
  }

  // Thiocarbonyl.
  chosen = nullptr;
  confirmed = false;
  for (const KxAtomLink& l : bonds) {
    KxBondBase* b = l.bond;
    const KxAtomBase* q = l.nbr;
    const unsigned e = q->GetAtomicNum();
    if (e == 16 && q->GetDegree() == 1) {
      if (IsGivenAnion(*q)) {
        // A charged terminal sulfur cannot be chosen but proves the group, so the other sulfur of
        // a dithiocarboxylate gets the double bond.
        confirmed = true;
      } else if (!chosen) {
        chosen = b;
      } else {
        confirmed = true;
        chosen = ShorterBond(w, c, chosen, b);
      }
    } else if (e == 7 || e == 16) {
      confirmed = true;
    }
  }
  if (confirmed && chosen) {
    chosen->SetOrder(2);
    return true;
  }

  if (c->IsInRing()) return false;

  // Amidine: the nitrogen the file gave a positive charge (the charge is the double bond's),
  // else a terminal nitrogen, else the nearer.
  chosen = nullptr;
  bool chosenTerminal = false, chosenCation = false;
  unsigned nitrogens = 0;
  for (const KxAtomLink& l : bonds) {
    KxBondBase* b = l.bond;
    const KxAtomBase* q = l.nbr;
    if (q->GetAtomicNum() != 7) continue;
    ++nitrogens;
    const bool terminal = q->GetDegree() == 1;
    const bool cation = q->GetFormalCharge() > 0;
    // Once a cation is held, uncharged nitrogens still count towards the two needed but cannot
    // replace it, even when terminal or nearer.
    if (chosenCation && !cation) continue;
    if (!chosen || (cation && !chosenCation) || (terminal && !chosenTerminal)) {
      chosen = b;
      chosenTerminal = terminal;
      chosenCation = cation;
    } else if (terminal == chosenTerminal) {
      chosen = ShorterBond(w, c, chosen, b);
    }
  }
  // The first nitrogen met is taken unconditionally, so chosen is not null here.
  if (nitrogens >= 2) {
    chosen->SetOrder(2);
    return true;
  }

  // Oxime: carbons, hydrogens and one chain nitrogen bonded to nothing but c and an oxygen.
  KxBondBase* oxime = nullptr;
  for (const KxAtomLink& l : bonds) {
    KxBondBase* b = l.bond;
    const KxAtomBase* q = l.nbr;
    const unsigned e = q->GetAtomicNum();
    if (e == 6 || e == 1) continue;
    // This is the last rule, so a second nitrogen, a ring nitrogen or any other element can end
    // the whole function.
    if (e != 7 || oxime || q->IsInRing() || q->GetDegree() != 2) return false;
    const KxAtomBase* o = KxGetOtherNbr(*q, c);
    if (!o || o->GetAtomicNum() != 8 || o->GetDegree() > 2) return false;
    oxime = b;
  }
  if (oxime) {
    oxime->SetOrder(2);
    return true;
  }
  return false;
}

// Handles the middle of a three-nitrogen chain, then hydrazone-like N=N bonds. False means either
// undecided or already holding a multiple bond, so the caller checks for a double bond before
// going on.
bool NitrogenDegree2Rules(KxBondOrderWork& w, KxAtomBase* m) {
  const KxAtomLinks bonds = w.Links(m);
  KxBondBase* b1 = bonds[0].bond;
  KxBondBase* b2 = bonds[1].bond;
  KxAtomBase* q1 = bonds[0].nbr;
  KxAtomBase* q2 = bonds[1].nbr;
  if (q1->GetAtomicNum() == 7 && q2->GetAtomicNum() == 7) {
    // The terminal nitrogen takes the negative charge that balances the positive middle one; if
    // both ends are terminal, the first link wins.
    KxAtomBase* end = q1->GetDegree() == 1 ? q1 : (q2->GetDegree() == 1 ? q2 : nullptr);
    if (!end) return false;
    m->SetFormalCharge(1);
    end->SetFormalCharge(-1);
    b1->SetOrder(2);
    b2->SetOrder(2);
    return true;
  }
  if (w.HasMultipleBond(m)) return false;
  // The partner must have no double bond yet, or it would receive a second one. The 1.7 is
  // compared with a squared distance, so the length limit is about 1.30.
  auto hydrazone = [&](KxBondBase* b, KxAtomBase* q) {
    return q->GetAtomicNum() == 7 && !b->IsInRing() && q->GetDegree() == 2 && !KxHasDoubleBond(*q) &&
           w.Dist2(m, q) < 1.7;
  };
  if (hydrazone(b1, q1)) {
    b1->SetOrder(2);
    return true;
  }
  if (hydrazone(b2, q2)) {
    b2->SetOrder(2);
    return true;
  }
  return false;
}

// Both neighbours must qualify, or neither bond changes.
void SulfurDegree2Rule(const KxBondOrderWork& w, KxAtomBase* s) {
  if (s->IsInRing()) return;
  const KxAtomLinks bonds = w.Links(s);
  if (IsTerminalChalcogen(*bonds[0].nbr, 8) && IsTerminalChalcogen(*bonds[1].nbr, 8)) {
    bonds[0].bond->SetOrder(2);
    bonds[1].bond->SetOrder(2);
  }
}

// At most two oxygens are doubled, in link order, so a sulfate with four uncharged terminal
// oxygens keeps two single bonds. Terminal nitrogens are considered only when no oxygen was
// doubled, and then only as a pair.
void SulfurDegree4Rule(const KxBondOrderWork& w, KxAtomBase* s) {
  const KxAtomLinks bonds = w.Links(s);
  unsigned made = 0;
  for (const KxAtomLink& l : bonds)
    if (made < 2 && IsTerminalChalcogen(*l.nbr, 8)) {
      l.bond->SetOrder(2);
      ++made;
    }
  if (made) return;
  std::vector<KxBondBase*> toN;
  for (const KxAtomLink& l : bonds)
    if (IsTerminal(*l.nbr, 7)) toN.push_back(l.bond);
  if (toN.size() >= 2) {
    toN[0]->SetOrder(2);
    toN[1]->SetOrder(2);
  }
}

// Nitrogen with three bonds (or two left undecided by its own rules).
void NitrogenDegree3(KxBondOrderWork& w, KxAtomBase* n) {
  if (w.HasMultipleBond(n)) return;
  std::vector<KxBondBase*> toO;
  for (const KxAtomLink& l : w.Links(n))
    if (IsTerminalChalcogen(*l.nbr, 8)) toO.push_back(l.bond);
  // A nitro group is written with two double bonds and no charges; a single terminal oxygen is not
  // enough and falls through to the geometry test.
  if (toO.size() >= 2) {
    toO[0]->SetOrder(2);
    toO[1]->SetOrder(2);
    return;
  }
  if (w.State(n) != KxGeomTetrahedral) w.Open(n);
}

// The second multiple-bond check is reached only when the group rules returned false.
void CarbonDegree3(KxBondOrderWork& w, KxAtomBase* c) {
  if (CarbonGroupRules(w, c) || w.HasMultipleBond(c)) return;
  if (w.State(c) != KxGeomTetrahedral) w.Open(c);
}

void ApplyToAtom(KxBondOrderWork& w, KxAtomBase* atom) {
  const unsigned degree = atom->GetDegree();
  switch (atom->GetAtomicNum()) {
    case 5: case 34:
      if (w.State(atom) != KxGeomTetrahedral) w.Open(atom);
      break;
    case 6:
      if (degree == 1) {
        w.Open(atom);
      } else if (degree == 2) {
        if (!LinearCarbonRules(w, atom)) CarbonDegree3(w, atom);
      } else if (degree == 3) {
        CarbonDegree3(w, atom);
      }
      break;
    case 7:
      if (degree == 1) {
        w.Open(atom);
      } else if (degree == 2) {
        if (!NitrogenDegree2Rules(w, atom) && !KxHasDoubleBond(*atom)) NitrogenDegree3(w, atom);
      } else if (degree == 3) {
        NitrogenDegree3(w, atom);
      }
      break;
    case 8:
      if (degree == 1 && !IsGivenAnion(*atom)) w.Open(atom);
      break;
    case 15:
      // The hydrogens are set after the double bond because the valence test has to include it: 3
      // plus two hydrogens makes 5.
      if (DoubleBondToTerminalChalcogen(w, atom) && atom->GetValence() == 3) atom->SetImplicitHCount(2);
      break;
    case 16:
      if (degree == 1) {
        // A terminal sulfur is opened only if it found no terminal chalcogen partner and carries
        // no given negative charge.
        if (!DoubleBondToTerminalChalcogen(w, atom) && !IsGivenAnion(*atom)) w.Open(atom);
      } else if (degree == 2) {
        SulfurDegree2Rule(w, atom);
      } else if (degree == 3) {
        DoubleBondToTerminalChalcogen(w, atom);
      } else if (degree == 4) {
        SulfurDegree4Rule(w, atom);
      }
      break;
    case 33:
      DoubleBondToTerminalChalcogen(w, atom);
      break;
    case 17: case 35: case 53: {
      // One oxygen keeps the single bond: the one the file charged, where it charged one.
      bool first = true;
      // With four terminal oxygens three become double either way: if none is charged the first in
      // link order stays single, and if one is charged the other three are doubled.
      for (const KxAtomLink& l : w.Links(atom))
        if (IsTerminal(*l.nbr, 8) && IsGivenAnion(*l.nbr)) first = false;
      for (const KxAtomLink& l : w.Links(atom)) {
        if (!IsTerminalChalcogen(*l.nbr, 8)) continue;
        if (!first) l.bond->SetOrder(2);
        first = false;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Takes the squared distance and compares it with squared limits, for example 1.9044 for a C-C
// limit of 1.38. The atoms may come in either order, and element pairs not listed are never
// double.
bool KxIsDoubleBondLength(const KxAtomBase& a, const KxAtomBase& b, double d2) {
  unsigned x = a.GetAtomicNum(), y = b.GetAtomicNum();
  const KxAtomBase* lower = &a;
  if (x > y) {
    std::swap(x, y);
    lower = &b;
  }
  if (x == 6 && y == 6) return d2 < 1.9044;
  if (x == 6 && y == 8) return d2 < 1.6384;
  if (x == 6 && y == 16) return d2 < 2.89;
  if (x == 7 && y == 7) return d2 < 1.7424;
  // After the swap, lower is the nitrogen, whichever argument it came in as.
  if (x == 7 && y == 8) return d2 < 1.7161 && KxIsNitrosoNitrogen(*lower);
  if (x == 8 && y == 8) return d2 < 1.69;
  if (x == 15 && y == 16) return d2 < 4.0;
  return false;
}

// With two bonds, each neighbour must be oxygen, or a carbon whose other neighbours are all carbon
// or hydrogen. A carbon that also bears a second nitrogen or a halogen makes the answer false.
bool KxIsNitrosoNitrogen(const KxAtomBase& n) {
  const unsigned degree = n.GetDegree();
  if (degree == 1) return true;
  if (degree != 2) return false;
  for (KxIter<KxAtomBase> it(n.GetAtoms()); it; ++it) {
    const unsigned e = (*it)->GetAtomicNum();
    if (e == 8) continue;
    if (e != 6) return false;
    for (KxIter<KxAtomBase> jt((*it)->GetAtoms()); jt; ++jt) {
      // The carbon's list includes n itself, which as a nitrogen would otherwise fail the test
      // below.
      if (*jt == &n) continue;
      const unsigned f = (*jt)->GetAtomicNum();
      if (f != 6 && f != 1) return false;
    }
  }
  return true;
}

// Null when the atom has no bonds or all of them are in rings.
KxBondBase* KxGetFirstNonRingBond(const KxAtomBase& atom) {
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it)
    if (!(*it)->IsInRing()) return *it;
  return nullptr;
}

// Marks from an earlier run are cleared first, so work.open reflects this pass alone. The order of
// work.atoms can affect the result, because rules see the bonds set before them.
void KxApplyElementRules(KxBondOrderWork& work) {
  std::fill(work.open.begin(), work.open.end(), 0);
  for (KxAtomBase* a : work.atoms) ApplyToAtom(work, a);
}

}  // namespace KxChem
