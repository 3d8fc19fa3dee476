/*
 * Prepares the bond records and rigid units that later layout steps read. Bond lengths and stretch
 * marks depend on how many highly connected neighbours an atom has, while units come from a walk
 * that tells ring bonds from acyclic ones. Both need rings perceived and the tables built
 * beforehand, and the labelling expects units of 0 for atoms not yet reached.
 */
#include "chem/layout/layout2d_bonds.h"

#include <vector>

#include "chem/layout/chain_angles.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

unsigned CountNbrsOfDegreeAtLeast(const KxAtomBase& atom, unsigned degree, unsigned& visits) {
  unsigned n = 0;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it, ++visits)
    if (it->GetDegree() >= degree) ++n;
  return n;
}

bool IsCrowded(const KxAtomBase& atom, unsigned& visits) {
  if (atom.GetDegree() < 4) return false;
  const unsigned heavy = CountNbrsOfDegreeAtLeast(atom, 4, visits);
  if (heavy > 2) return true;
  if (heavy < 2) return false;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) {
    ++visits;
    const unsigned d = it->GetDegree();
    if (d == 2 || d == 3) return true;
  }
  return false;
}

float LengthOf(const KxBondBase& bond) {
  const KxAtomBase* b = bond.GetBgn();
  const KxAtomBase* e = bond.GetEnd();
  const bool hb = b->GetAtomicNum() == 1, he = e->GetAtomicNum() == 1;
  // Exactly one end is hydrogen; with two, neither shortens the bond and it gets 1.0.
  if (hb != he) {
    const KxAtomBase* other = hb ? e : b;
    if (!other->HasStereoSpecified(KxStereoAny)) return 0.75f;
  }
  return KxLayout2DIsCrowdedBridge(*b) || KxLayout2DIsCrowdedBridge(*e) ? 1.2f : 1.0f;
}

}  // namespace

bool KxLayout2DIsCrowdedAtom(const KxAtomBase& atom) {
  unsigned visits = 0;
  return IsCrowded(atom, visits);
}

bool KxLayout2DIsCrowdedBridge(const KxAtomBase& atom) {
  unsigned visits = 0;
  return !atom.IsInRing() && atom.GetDegree() == 2 && !KxLayout2DIsLinearAtom(atom) &&
         CountNbrsOfDegreeAtLeast(atom, 4, visits) == 2;
}

unsigned KxLayout2DInitBonds(const KxMolBase& mol, KxLayout2DTables& t) {
  // Whether an atom is crowded, asked once per atom rather than once per bond: a walk over the
  // neighbours of each end of each bond is quadratic at an atom of many neighbours.
  unsigned visits = 0;
  // -1 means not asked yet. Each atom is worked out once, at a cost of at most two looks per
  // neighbour.
  std::vector<signed char> crowded(t.atoms.size(), -1);
  auto isCrowded = [&](const KxAtomBase& atom) {
    signed char& known = crowded[atom.GetIdx()];
    if (known < 0) known = IsCrowded(atom, visits) ? 1 : 0;
    return known == 1;
  };
  for (KxBondBase* bond : t.bondOf) {
    if (!bond) continue;
    KxLayout2DBond& rec = t.bonds[bond->GetIdx()];
    const KxAtomBase* b = bond->GetBgn();
    const KxAtomBase* e = bond->GetEnd();
    const bool acyclic = !bond->IsInRing();
    // With a single-link atom at either end, mirroring one side about the bond would change no
    // relative positions.
    rec.flippable = acyclic && t.atoms[b->GetIdx()].degree > 1 && t.atoms[e->GetIdx()].degree > 1;
    rec.length = LengthOf(*bond);
    rec.stretchable = acyclic && (b->IsInRing() || e->IsInRing() || isCrowded(*b) || isCrowded(*e));
    rec.visited = 0;
    rec.flip = 0;
  }
  return visits;
}

unsigned KxLayout2DLabelUnits(KxLayout2DTables& t, unsigned atom, unsigned fromBond, unsigned label, unsigned next) {
  struct Frame {
    unsigned atom, fromBond, slot;
  };
  if (t.atoms[atom].unit != 0) return next;
  t.atoms[atom].unit = label;
  // Claims a fresh label only when the given one is the next free one; a caller may also pass a
  // label already in use.
  if (label == next) ++next;
  std::vector<Frame> stack{{atom, fromBond, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const KxLayout2DAtom& rec = t.atoms[f.atom];
    if (f.slot == rec.degree) {
      stack.pop_back();
      continue;
    }
    // The slot advances before the push below, which may reallocate the stack and leave f
    // dangling.
    const KxLayout2DLink link = rec.links[f.slot++];
    if (link.bond == f.fromBond) continue;
    KxLayout2DAtom& nbr = t.atoms[link.atom];
    // Also stops at ring closures. For toluene started at the methyl with label 1, the methyl gets
    // 1, the first ring atom opens 2, the other five inherit 2, and 3 is returned.
    if (nbr.unit != 0) continue;
    // A ring bond joins the neighbour to this unit; an acyclic one opens a new unit.
    const unsigned nbrLabel = t.bondOf[link.bond]->IsInRing() ? rec.unit : next;
    nbr.unit = nbrLabel;
    if (nbrLabel == next) ++next;
    stack.push_back({link.atom, link.bond, 0});
  }
  return next;
}

}  // namespace KxChem
