/*
 * Turns ring systems into angle slots: for each ring bond at an atom, the direction in which it
 * leaves, with a negative slot meaning not yet assigned. KxLayout2DRingAngles collects the rings
 * of one system, draws the smallest as a polygon, spreads over fused rings, then sweeps for spiro
 * rings until a pass draws nothing. All steps share the tables and each ring's placed flag, which
 * keeps a ring from being drawn twice. Filled slots are never overwritten by a later polygon, so
 * drawing order decides which ring sets the frame at a shared atom.
 */
#include "chem/layout/ring_angles.h"

#include <vector>

#include "chem/layout/chain_angles.h"
#include "chem/layout/layout2d_constants.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"

namespace KxChem {

namespace {

// A hexagon gives π − π/3 = 2π/3 with orientation 1 and 4π/3 with 0, the same corner measured
// round the other side.
float InteriorAngle(int size, int orientation) {
  const float step = static_cast<float>(KxLayout2DTwoPiD / size);
  return orientation == 1 ? KxLayout2DPi - step : KxLayout2DPi + step;
}

// Whether both rings run along bond in the same direction.
bool SameDirection(const KxLayout2DRing& a, const KxLayout2DRing& b, const KxBondBase& bond) {
  const KxAtomBase* bgn = bond.GetBgn();
  const bool alongA = a.atoms[KxLayout2DRingBondPosition(a, bond)] == bgn;
  const bool alongB = b.atoms[KxLayout2DRingBondPosition(b, bond)] == bgn;
  return alongA == alongB;
}

// Runs after the new ring's polygon is drawn, because the direction is computed from the slot
// towards the partner atom.
void MarkFusion(KxLayout2DTables& t, const KxBondBase& bond) {
  const unsigned bgn = bond.GetBgn()->GetIdx(), end = bond.GetEnd()->GetIdx();
  KxLayout2DSetFusionDirection(t, bgn, end);
  KxLayout2DSetFusionDirection(t, end, bgn);
}

// Draws every unplaced ring fused to from, as the first ring's neighbours are drawn.
void DrawFusedTo(KxLayout2DRing& from, KxLayout2DTables& t, KxLayout2DRingList& rings) {
  for (auto& r : rings) {
    if (r->placed) continue;
    const KxBondBase* fusion = KxLayout2DFusionBond(from, *r, rings);
    if (!fusion) continue;
    // The ring in from was drawn with orientation 1, so this is the rule of
    // KxLayout2DPropagateFused with a parent orientation of 1.
    const int o = SameDirection(from, *r, *fusion) ? 0 : 1;
    KxLayout2DPolygonAngles(*r, t, o);
    MarkFusion(t, *fusion);
    // Follows this branch to its end before the next neighbour, so later entries of the loop may
    // already be placed when reached.
    KxLayout2DPropagateFused(*r, t, rings, o);
  }
}

}  // namespace

void KxLayout2DSetFusionDirection(KxLayout2DTables& t, unsigned atom, unsigned other) {
  KxLayout2DAtom& a = t.atoms[atom];
  if (a.degree < 4) return;
  const int slot = KxLayout2DNeighbourSlot(t, atom, other);
  if (slot < 0) return;
  // Added in double and brought back below a full turn: a slot of 3π/2 gives 5π/2, stored as π/2.
  double angle = static_cast<double>(a.angles[slot]) + KxLayout2DPi;
  if (angle >= KxLayout2DTwoPiD) angle -= KxLayout2DTwoPiD;
  a.substituentAngle = static_cast<float>(angle);
  if (a.degree == 4) a.kind = KxLayout2DFusionKind;
}

void KxLayout2DPolygonAngles(KxLayout2DRing& ring, KxLayout2DTables& t, int orientation) {
  const float phi = InteriorAngle(ring.size, orientation);
  const int n = ring.size;
  for (int i = 0; i < n; ++i) {
    const unsigned a = ring.atoms[i]->GetIdx();
    const unsigned prev = ring.atoms[(i + n - 1) % n]->GetIdx(), next = ring.atoms[(i + 1) % n]->GetIdx();
    const int p = KxLayout2DNeighbourSlot(t, a, prev), q = KxLayout2DNeighbourSlot(t, a, next);
    // An atom without a slot for either ring neighbour is skipped; the ring still counts as placed
    // afterwards.
    if (p < 0 || q < 0) continue;
    float* s = t.atoms[a].angles;
    const bool hasP = s[p] >= 0, hasQ = s[q] >= 0;
    // A fresh atom gets its own frame, with the previous ring bond at 0. Otherwise the one known
    // slot fixes the other: a previous slot of π with phi 4π/3 gives 7π/3, wrapped to π/3. With
    // both known, nothing changes.
    if (!hasP && !hasQ) {
      s[p] = 0;
      s[q] = phi;
    } else if (hasP && !hasQ) {
      const double v = static_cast<double>(s[p]) + phi;
      s[q] = static_cast<float>(v >= KxLayout2DTwoPiD ? v - KxLayout2DTwoPiD : v);
    } else if (!hasP && hasQ) {
      const double v = static_cast<double>(s[q]) - phi;
      s[p] = static_cast<float>(v < 0 ? v + KxLayout2DTwoPiD : v);
    }
  }
  ring.placed = true;
}

void KxLayout2DSpiroRingAngles(KxLayout2DRing& ring, KxLayout2DTables& t, const KxAtomBase& spiroAtom) {
  const unsigned s = spiroAtom.GetIdx();
  const int n = ring.size;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (ring.atoms[i] == &spiroAtom) at = i;
  KxLayout2DAtom& a = t.atoms[s];
  const int p = at < 0 ? -1 : KxLayout2DNeighbourSlot(t, s, ring.atoms[(at + n - 1) % n]->GetIdx());
  const int q = at < 0 ? -1 : KxLayout2DNeighbourSlot(t, s, ring.atoms[(at + 1) % n]->GetIdx());
  if (p < 0 || q < 0 || a.angles[p] >= 0 || a.angles[q] >= 0) {
    // The flag must be set here too, or the spiro sweep would select this ring again on every pass
    // and not end.
    ring.placed = true;
    return;
  }
  float lo = 0, hi = 0;
  KxLayout2DFindGap(a.degree, a.angles, lo, hi, -1.0f);
  const float phi = KxLayout2DPi - static_cast<float>(KxLayout2DTwoPiD / n);
  // Both slots lie phi/2 from the gap's middle. In degrees, a gap from 108 to 360 and a hexagon's
  // 120 give 174 and 294, leaving 66 free on either side.
  a.angles[p] = KxLayout2DWrap((static_cast<double>(lo) + hi - phi) / 2);
  a.angles[q] = KxLayout2DWrap((static_cast<double>(lo) + hi + phi) / 2);
  // The two slots just set are kept by the polygon pass, which fills the other atoms and marks the
  // ring placed.
  KxLayout2DPolygonAngles(ring, t, 1);
}

void KxLayout2DPropagateFused(KxLayout2DRing& ring, KxLayout2DTables& t, KxLayout2DRingList& rings,
                              int orientation) {
  struct Step {
    KxLayout2DRing* ring;
    int orientation;
    size_t next;
  };
  std::vector<Step> stack{{&ring, orientation, 0}};
  while (!stack.empty()) {
    Step& top = stack.back();
    if (top.next == rings.size()) {
      stack.pop_back();
      continue;
    }
    // The index advances before any push, so the scan resumes behind this ring. The push may move
    // the stack's storage, so top must not be used after it.
    KxLayout2DRing& q = *rings[top.next++];
    if (q.placed) continue;
    const KxBondBase* fusion = KxLayout2DFusionBond(*top.ring, q, rings);
    if (!fusion) continue;
    // A parent with orientation 1 gives 0 to a ring running the same way along the shared bond and
    // 1 to one running against it.
    const int o = SameDirection(*top.ring, q, *fusion) ? 1 - top.orientation : top.orientation;
    KxLayout2DPolygonAngles(q, t, o);
    MarkFusion(t, *fusion);
    stack.push_back({&q, o, 0});
  }
}

void KxLayout2DCollectRings(const KxMolBase& mol, KxLayout2DTables& t, unsigned atom, KxLayout2DRingList& rings,
                            KxLayout2DRingScratch& scratch) {
  struct Step {
    unsigned atom, slot;
  };
  std::vector<Step> stack{{atom, 0}};
  while (!stack.empty()) {
    Step& top = stack.back();
    const KxLayout2DAtom& a = t.atoms[top.atom];
    if (top.slot == a.degree) {
      stack.pop_back();
      continue;
    }
    const KxLayout2DLink link = a.links[top.slot++];
    KxBondBase* bond = t.bondOf[link.bond];
    KxLayout2DBond& rec = t.bonds[link.bond];
    if (!bond->IsInRing() || rec.visited) continue;
    // Marked from the first end that reaches it, so the bond is not followed back from the other.
    // The start atom must already be placed: in a triangle 0-1-2 the bond from 2 to 0 then counts
    // as closing a ring.
    rec.visited = 1;
    KxLayout2DAtom& c = t.atoms[link.atom];
    if (!c.placed) {
      c.placed = 1;
      stack.push_back({link.atom, 0});
    } else {
      KxLayout2DSmallestRings(mol, *bond, rings, &scratch);
    }
  }
}

void KxLayout2DRingAngles(const KxMolBase& mol, KxLayout2DTables& t) {
  KxLayout2DRingScratch scratch(mol.GetMaxAtomIdx());
  for (unsigned idx : t.order) {
    if (!t.atomOf[idx]->IsInRing() || t.atoms[idx].placed) continue;
    t.atoms[idx].placed = 1;
    KxLayout2DRingList rings;
    KxLayout2DCollectRings(mol, t, idx, rings, scratch);
    if (rings.empty()) {
      KxSystem::KxWarning("Problem initializing ring information");
      return;
    }
    KxLayout2DRing* first = rings[0].get();
    for (auto& r : rings)
      if (r->size < first->size) first = r.get();
    KxLayout2DPolygonAngles(*first, t, 1);
    DrawFusedTo(*first, t, rings);
    // One pass may not be enough: if a ring listed early touches only a ring listed later, it can
    // be drawn only in the next pass. Each pass that sets changed has placed at least one ring, so
    // the loop ends.
    for (bool changed = true; changed;) {
      changed = false;
      for (auto& u : rings) {
        if (u->placed) continue;
        for (auto& d : rings) {
          if (!d->placed) continue;
          const KxAtomBase* spiro = KxLayout2DSpiroAtom(*d, *u);
          if (!spiro) continue;
          KxLayout2DSpiroRingAngles(*u, t, *spiro);
          DrawFusedTo(*u, t, rings);
          changed = true;
          break;
        }
      }
    }
  }
}

}  // namespace KxChem
