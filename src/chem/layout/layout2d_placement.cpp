#include "chem/layout/layout2d_placement.h"

#include <cmath>
#include <utility>

#include "chem/model/mol_base.h"

namespace KxChem {

namespace {

// Places the neighbour across slot `slot` of atom from atom's frame and returns its frame.
KxLayout2DFrame PlaceChild(KxLayout2DTables& t, unsigned atom, const KxLayout2DFrame& f, unsigned slot) {
  const KxLayout2DAtom& a = t.atoms[atom];
  const KxLayout2DLink link = a.links[slot];
  const KxLayout2DBond& bond = t.bonds[link.bond];
  KxLayout2DAtom& c = t.atoms[link.atom];
  const double theta = a.angles[slot];
  const double s = std::sin(theta), co = std::cos(theta);
  float ux, uy;
  if (f.mirror) {
    ux = static_cast<float>(f.dx * co + f.dy * s);
    uy = static_cast<float>(f.dy * co - f.dx * s);
  } else {
    ux = static_cast<float>(f.dx * co - f.dy * s);
    uy = static_cast<float>(f.dy * co + f.dx * s);
  }
  c.x = a.x + ux * bond.length;
  c.y = a.y + uy * bond.length;
  c.placed = 1;
  const bool mirror = bond.flip ? !f.mirror : f.mirror;
  const float ex = -ux, ey = -uy;
  const double back = c.angles[link.back];
  const double sb = std::sin(back), cb = std::cos(back);
  if (mirror) return {ex * cb - ey * sb, ex * sb + ey * cb, mirror};
  return {ex * cb + ey * sb, ey * cb - ex * sb, mirror};
}

// The turn, counter-clockwise in (-pi, pi], that a path coming into atom through slot `in` and
// leaving through slot `out` makes there, with the atom's frame mirrored or not: read from the
// slot angles, with no trigonometry, as a walk asks it of every atom it passes.
double SlotTurn(const KxLayout2DAtom& a, bool mirror, unsigned in, unsigned out) {
  constexpr double kPi = 3.141592653589793;
  double turn = static_cast<double>(a.angles[out]) - a.angles[in] - kPi;
  while (turn <= -kPi) turn += 2 * kPi;
  while (turn > kPi) turn -= 2 * kPi;
  return mirror ? -turn : turn;
}

// The turn the walk will make at an acyclic atom of degree 2 reached through its slot back with
// the frame f; 0 at any other atom.
double TurnAhead(const KxLayout2DTables& t, unsigned atom, const KxLayout2DFrame& f, unsigned back) {
  const KxLayout2DAtom& a = t.atoms[atom];
  if (a.degree != 2 || t.atomOf[atom]->IsInRing()) return 0;
  return SlotTurn(a, f.mirror, back, 1 - back);
}

constexpr double kFullTurn = 6.283185307179586;
// Turns add up to a multiple of 60 degrees give or take float rounding.
constexpr double kTurnSlack = 0.01;

}  // namespace

void KxLayout2DPlaceFrom(KxLayout2DTables& t, unsigned atom, double dx, double dy, bool mirror,
                         KxLayout2DWalk* walk, bool straighten) {
  struct Step {
    unsigned atom, slot;
    KxLayout2DFrame frame;
    unsigned back;  // the slot towards the parent, for all but the first atom
    // Straightening: the turns made at acyclic atoms on the way here (counter-clockwise), the
    // side of the last of them (1 left, -1 right, 0 none yet), and whether they have reached
    // a full turn on the way and alternate since.
    double turned;
    int lastTurn;
    bool held;
  };
  std::vector<Step> stack{{atom, 0, {dx, dy, mirror}, 0, 0.0, 0, false}};
  if (walk) {
    walk->frame[atom] = {dx, dy, mirror};
    walk->position[atom] = static_cast<unsigned>(walk->preorder.size());
    walk->preorder.push_back(atom);
  }
  while (!stack.empty()) {
    Step& top = stack.back();
    const KxLayout2DAtom& a = t.atoms[top.atom];
    if (top.slot == a.degree) {
      if (walk) walk->subtreeEnd[top.atom] = static_cast<unsigned>(walk->preorder.size());
      stack.pop_back();
      continue;
    }
    const unsigned slot = top.slot++;
    const unsigned child = a.links[slot].atom;
    if (t.atoms[child].placed) continue;
    const unsigned parent = top.atom;
    const KxLayout2DFrame parentFrame = top.frame;
    KxLayout2DFrame frame = PlaceChild(t, parent, parentFrame, slot);
    double turned = top.turned;
    int lastTurn = top.lastTurn;
    bool held = top.held;
    if (straighten) {
      // The turn at the parent towards this child, where the parent is an acyclic atom.
      if (stack.size() > 1 && a.degree <= 3 && !t.atomOf[parent]->IsInRing()) {
        const double turn = SlotTurn(a, parentFrame.mirror, top.back, slot);
        turned += turn;
        if (std::fabs(turn) > kTurnSlack) lastTurn = turn > 0 ? 1 : -1;
      }
      // A chain of units joined by single atoms turns the same way at each of them. Past a full
      // turn it would come round onto itself: such an atom turns the other way instead, and
      // from there on each one turns against the turn before it, so the chain runs on straight.
      const KxLayout2DLink link = a.links[slot];
      const double ahead = TurnAhead(t, child, frame, link.back);
      if (std::fabs(ahead) > kTurnSlack) {
        const bool past = std::fabs(turned + ahead) > kFullTurn - kTurnSlack &&
                          std::fabs(turned - ahead) < std::fabs(turned + ahead);
        const bool again = held && (ahead > 0 ? 1 : -1) == lastTurn;
        KxLayout2DBond& bond = t.bonds[link.bond];
        if ((past || again) && bond.flippable) {
          bond.flip ^= 1;
          frame = PlaceChild(t, parent, parentFrame, slot);
          held = true;
        }
      }
    }
    if (walk) {
      walk->frame[child] = frame;
      walk->parent[child] = parent;
      walk->parentSlot[child] = slot;
      walk->position[child] = static_cast<unsigned>(walk->preorder.size());
      walk->preorder.push_back(child);
    }
    stack.push_back({child, 0, frame, a.links[slot].back, turned, lastTurn, held});
  }
}

void KxLayout2DPlaceAll(const KxMolBase& mol, KxLayout2DTables& t, unsigned root, double dx, double dy,
                        KxLayout2DWalk* walk, bool straighten) {
  for (KxLayout2DAtom& a : t.atoms) a.placed = 0;
  for (KxLayout2DBond& b : t.bonds) b.visited = 0;
  if (walk) {
    const size_t n = t.atoms.size();
    walk->frame.assign(n, KxLayout2DFrame{1, 0, true});
    walk->parent.assign(n, KxLayout2DWalk::None);
    walk->parentSlot.assign(n, 0);
    walk->position.assign(n, KxLayout2DWalk::None);
    walk->subtreeEnd.assign(n, 0);
    walk->preorder.clear();
  }
  t.atoms[root].placed = 1;
  KxLayout2DPlaceFrom(t, root, dx, dy, true, walk, straighten);
}

std::pair<unsigned, unsigned> KxLayout2DReplaceSubtree(KxLayout2DTables& t, KxLayout2DWalk& walk, unsigned atom) {
  const unsigned first = walk.position[atom], last = walk.subtreeEnd[atom];
  for (unsigned k = first; k < last; ++k) {
    const unsigned c = walk.preorder[k];
    const unsigned p = walk.parent[c];
    if (p == KxLayout2DWalk::None) continue;  // the root: its place and frame are given
    walk.frame[c] = PlaceChild(t, p, walk.frame[p], walk.parentSlot[c]);
  }
  return {first, last};
}

void KxLayout2DWriteCoords(KxMolBase& mol, const KxLayout2DTables& t) {
  for (unsigned idx : t.order) {
    const float xyz[3] = {t.atoms[idx].x, t.atoms[idx].y, 0.0f};
    mol.SetAtomCoords(t.atomOf[idx], xyz);
  }
}

}  // namespace KxChem
