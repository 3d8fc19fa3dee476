/*
 * Fills the angle slots of atoms, one per neighbour, giving the direction of that bond around the
 * atom in radians. The driver walks the atoms in table order: full ones are left alone, partly
 * assigned ones have the rest fanned into a gap, and untouched ones get a pattern chosen by
 * degree. Patterns for two and three neighbours may also run a zig-zag ahead, so the driver later
 * meets those atoms already filled, or with just the slot back set. Results therefore depend on
 * atom and bond order.
 */
#include "chem/layout/chain_angles.h"

#include <algorithm>
#include <vector>

#include "chem/layout/layout2d_constants.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

bool Assigned(float slot) { return slot >= 0; }

bool InRing(const KxLayout2DTables& t, unsigned atom) { return t.atomOf[atom]->IsInRing(); }

unsigned DegreeOf(const KxLayout2DTables& t, unsigned atom) { return t.atoms[atom].degree; }

unsigned OrderOf(const KxLayout2DTables& t, const KxLayout2DLink& link) { return t.bondOf[link.bond]->GetOrder(); }

// A neighbour through which a zig-zag goes on.
bool ContinuesChain(const KxLayout2DTables& t, unsigned atom) {
  const unsigned d = DegreeOf(t, atom);
  if (InRing(t, atom) || (d != 2 && d != 3)) return false;
  // Straightness counts with two neighbours only; a three-neighbour atom with two double bonds can
  // still carry the chain on.
  return !(d == 2 && KxLayout2DIsLinearAtom(*t.atomOf[atom]));
}

// Mirrors an angle about direction 0, so 2π/3 becomes 4π/3 and the chain bends the other way.
float Opposite(float b) { return static_cast<float>(KxLayout2DTwoPiD - b); }

void SpreadOverGap(KxLayout2DTables& t, unsigned idx, unsigned assigned) {
  KxLayout2DAtom& a = t.atoms[idx];
  const unsigned d = a.degree;
  float lo = 0, hi = 0;
  KxLayout2DFindGap(d, a.angles, lo, hi, a.substituentAngle);
  // With one of two slots taken the gap is a full turn and the general rule would give π; a bent
  // atom needs 2π/3 instead.
  double h;
  if (d == 2)
    h = KxLayout2DIsLinearAtom(*t.atomOf[idx]) ? KxLayout2DPi : KxLayout2DTwoThirdsPi;
  else
    h = (static_cast<double>(hi) - lo) / (d - assigned + 1);
  // With slots fixed at 0° and 120° on a four-neighbour atom and the wider gap chosen, the step is
  // 240° / 3 = 80°, so the new slots are 200° and 280°.
  double g = lo + h;
  for (unsigned i = 0; i < d; ++i) {
    if (Assigned(a.angles[i])) continue;
    a.angles[i] = static_cast<float>(g >= KxLayout2DTwoPiD ? g - KxLayout2DTwoPiD : g);
    g += h;
  }
}

unsigned CrossCode(const KxLayout2DTables& t, const KxLayout2DLink& link) {
  const KxAtomBase& nbr = *t.atomOf[link.atom];
  unsigned code = 0;
  if (DegreeOf(t, link.atom) == 1) code |= 1;
  if (OrderOf(t, link) == 2) code |= 2;
  if (nbr.IsInRing()) code |= 4;
  if (nbr.GetAtomicNum() != 6) code |= 8;
  if (DegreeOf(t, link.atom) >= 4) code |= 16;
  return code;
}

int Similarity(unsigned a, unsigned b) {
  const unsigned c = a & b;
  // Only the strongest shared trait scores. The two =O of a sulfone have code 11 each and give
  // 190; =O and a methyl (code 1) share just the terminal bit and give 21, two methyls 46.
  if ((c & 3) == 3) return 190;
  if (c & 2) return 94;
  if (c & 1) return ((a | b) & 2) ? 21 : 46;
  if (c & 16) return 10;
  if (c & 4) return 4;
  if (c & 8) return 1;
  return 0;
}

void CrossSlots(KxLayout2DTables& t, unsigned idx) {
  KxLayout2DAtom& a = t.atoms[idx];
  unsigned code[4];
  for (unsigned i = 0; i < 4; ++i) code[i] = CrossCode(t, a.links[i]);
  auto s = [&](int i, int j) { return Similarity(code[i], code[j]); };
  // The three ways to split four neighbours into opposite pairs. For CS(=O)(=O)C p03 is 46 + 190 =
  // 236 against 42 for each of the others, so slots 0 and 3 face each other, as do 1 and 2.
  const int p01 = s(0, 1) + s(2, 3), p02 = s(0, 2) + s(1, 3), p03 = s(0, 3) + s(1, 2);
  a.angles[0] = 0;
  if (p03 >= p01 && p03 >= p02) {
    a.angles[1] = KxLayout2DHalfPi, a.angles[2] = KxLayout2DThreeHalvesPi, a.angles[3] = KxLayout2DPi;
  } else if (p02 >= p01 && p02 >= p03) {
    a.angles[1] = KxLayout2DHalfPi, a.angles[2] = KxLayout2DPi, a.angles[3] = KxLayout2DThreeHalvesPi;
  } else {
    a.angles[1] = KxLayout2DPi, a.angles[2] = KxLayout2DHalfPi, a.angles[3] = KxLayout2DThreeHalvesPi;
  }
  a.kind = KxLayout2DCrossKind;
}

void EvenThirds(KxLayout2DAtom& a) {
  a.angles[0] = 0, a.angles[1] = KxLayout2DTwoThirdsPi, a.angles[2] = KxLayout2DFourThirdsPi;
}

// The first slot gets 0, the two others 2π/3 and 4π/3 in bond order, each starting a zig-zag.
void BranchSlots(KxLayout2DTables& t, unsigned idx, unsigned first) {
  KxLayout2DAtom& a = t.atoms[idx];
  a.angles[first] = 0;
  float next = KxLayout2DTwoThirdsPi;
  for (unsigned i = 0; i < 3; ++i) {
    if (i == first) continue;
    a.angles[i] = next;
    // The neighbour turns by the same angle it was given here, which makes the arms at 2π/3 and
    // 4π/3 start as mirror images.
    if (ContinuesChain(t, a.links[i].atom)) KxLayout2DZigZag(t, a.links[i].atom, idx, next);
    next = KxLayout2DFourThirdsPi;
  }
}

void ThreeSlots(KxLayout2DTables& t, unsigned idx) {
  KxLayout2DAtom& a = t.atoms[idx];
  if (InRing(t, idx)) return EvenThirds(a);
  unsigned terminal = 0, single = 0, terminalSlot = 0, multipleSlot = 0;
  for (unsigned i = 0; i < 3; ++i) {
    if (DegreeOf(t, a.links[i].atom) == 1) ++terminal, terminalSlot = i;
    if (OrderOf(t, a.links[i]) == 1)
      ++single;
    else
      multipleSlot = i;
  }
  if (terminal == 1) return BranchSlots(t, idx, terminalSlot);
  // Exactly two single bonds guarantee that multipleSlot was set. Three terminal neighbours, as in
  // acetone, start no chain and keep bond order.
  if (terminal != 3 && single == 2) return BranchSlots(t, idx, multipleSlot);
  EvenThirds(a);
}

void TwoSlots(KxLayout2DTables& t, unsigned idx) {
  KxLayout2DAtom& a = t.atoms[idx];
  const bool linear = KxLayout2DIsLinearAtom(*t.atomOf[idx]);
  a.angles[0] = 0;
  a.angles[1] = linear ? KxLayout2DPi : KxLayout2DTwoThirdsPi;
  if (InRing(t, idx) || linear) return;
  const unsigned first = a.links[0].atom, second = a.links[1].atom;
  // The bend here is 2π/3 going from first to second and 4π/3 going back, so each side continues
  // with the other value to alternate.
  if (ContinuesChain(t, first)) KxLayout2DZigZag(t, first, idx, KxLayout2DTwoThirdsPi);
  if (ContinuesChain(t, second)) KxLayout2DZigZag(t, second, idx, KxLayout2DFourThirdsPi);
}

}  // namespace

bool KxLayout2DIsLinearAtom(const KxAtomBase& atom) {
  unsigned doubles = 0, triples = 0;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
    if (b->GetOrder() == 2) ++doubles;
    if (b->GetOrder() == 3) ++triples;
  }
  if (doubles >= 2 || triples >= 1) return true;
  if (atom.GetAtomicNum() == 6) return false;
  // An oxygen between two tert-butyl groups counts as straight, since both neighbours have four
  // bonds.
  unsigned crowded = 0;
  for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n)
    if (n->GetDegree() >= 4) ++crowded;
  return crowded >= 2;
}

int KxLayout2DCompareAngles(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }

void KxLayout2DFindGap(unsigned count, const float* slots, float& lo, float& hi, float preferred) {
  std::vector<float> s;
  for (unsigned i = 0; i < count; ++i)
    if (Assigned(slots[i])) s.push_back(slots[i]);
  if (s.empty()) {
    lo = 0, hi = KxLayout2DTwoPi;
    return;
  }
  if (s.size() == 1) {
    lo = s[0], hi = static_cast<float>(s[0] + KxLayout2DTwoPiD);
    return;
  }
  std::sort(s.begin(), s.end(), [](float a, float b) { return KxLayout2DCompareAngles(a, b) < 0; });
  // The gap across 0 runs from the largest slot to the smallest plus a full turn: for 0, 1 and 4
  // it is [4, 6.28].
  const float wrapLo = s.back(), wrapHi = static_cast<float>(s.front() + KxLayout2DTwoPiD);
  if (preferred >= 0) {
    for (size_t k = 1; k < s.size(); ++k)
      if (s[k - 1] <= preferred && preferred <= s[k]) {
        lo = s[k - 1], hi = s[k];
        return;
      }
    lo = wrapLo, hi = wrapHi;
    return;
  }
  lo = wrapLo, hi = wrapHi;
  double widest = static_cast<double>(wrapHi) - wrapLo;
  for (size_t k = 1; k < s.size(); ++k) {
    const double width = static_cast<double>(s[k]) - s[k - 1];
    if (width > widest) widest = width, lo = s[k - 1], hi = s[k];
  }
}

void KxLayout2DZigZag(KxLayout2DTables& t, unsigned atom, unsigned fromAtom, float angle) {
  while (true) {
    KxLayout2DAtom& a = t.atoms[atom];
    // Each atom passed gets a slot below, so this test also ends a walk that comes back on itself.
    for (unsigned i = 0; i < a.degree; ++i)
      if (Assigned(a.angles[i])) return;
    const int back = KxLayout2DNeighbourSlot(t, atom, fromAtom);
    if (back < 0) return;
    // The slot back stays fixed even if the chain ends here; with three neighbours the driver then
    // adds 2π/3 and 4π/3.
    a.angles[back] = 0;
    unsigned onward = a.degree;  // the slot the chain goes on through, a.degree for none
    if (a.degree == 2) {
      onward = back == 0 ? 1 : 0;
      a.angles[onward] = angle;
    } else if (a.degree == 3) {
      unsigned other[2], k = 0;
      for (unsigned i = 0; i < 3; ++i)
        if (static_cast<int>(i) != back) other[k++] = i;
      const unsigned A = other[0], B = other[1];
      const bool terminalA = DegreeOf(t, a.links[A].atom) == 1, terminalB = DegreeOf(t, a.links[B].atom) == 1;
      const bool singleA = OrderOf(t, a.links[A]) == 1, singleB = OrderOf(t, a.links[B]) == 1;
      // The chain runs past a lone terminal side group, which takes the mirrored angle; if that
      // does not decide, it follows the only single bond.
      if (terminalA && !terminalB) {
        onward = B, a.angles[A] = Opposite(angle);
      } else if (terminalB && !terminalA) {
        onward = A, a.angles[B] = Opposite(angle);
      } else if (singleA != singleB) {
        onward = singleA ? A : B;
        a.angles[singleA ? B : A] = Opposite(angle);
      } else {
        return;  // the gap rule of the chain step fills both
      }
      a.angles[onward] = angle;
    }
    if (onward == a.degree) return;
    const unsigned next = a.links[onward].atom;
    if (!ContinuesChain(t, next)) return;
    // In hexane the atom after the start gets 4π/3, the next 2π/3, then 4π/3 again.
    fromAtom = atom, atom = next, angle = Opposite(angle);
  }
}

void KxLayout2DChainAngles(const KxMolBase& mol, KxLayout2DTables& t) {
  for (unsigned idx : t.order) {
    KxLayout2DAtom& a = t.atoms[idx];
    const unsigned d = a.degree;
    if (d == 0) continue;
    if (d == 1) {
      if (!Assigned(a.angles[0])) a.angles[0] = 0;
      continue;
    }
    unsigned f = 0;
    for (unsigned i = 0; i < d; ++i)
      if (Assigned(a.angles[i])) ++f;
    if (f == d) continue;
    if (f > 0) {
      SpreadOverGap(t, idx, f);
      // f was counted before the fan, so it still tells how many slots were fixed beforehand.
      if (d == 4 && f == 2) a.kind = KxLayout2DHalfFixedKind;
    } else if (d == 2) {
      TwoSlots(t, idx);
    } else if (d == 3) {
      ThreeSlots(t, idx);
    } else if (d == 4) {
      CrossSlots(t, idx);
    } else {
      // Five or more neighbours share the turn evenly: five are 72° apart, the first at 0.
      for (unsigned j = 0; j < d; ++j) a.angles[j] = static_cast<float>(j * KxLayout2DTwoPiD / d);
    }
  }
}

}  // namespace KxChem
