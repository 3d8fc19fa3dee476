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

}  // namespace

void KxLayout2DPlaceFrom(KxLayout2DTables& t, unsigned atom, double dx, double dy, bool mirror,
                         KxLayout2DWalk* walk) {
  struct Step {
    unsigned atom, slot;
    KxLayout2DFrame frame;
  };
  std::vector<Step> stack{{atom, 0, {dx, dy, mirror}}};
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
    const KxLayout2DFrame frame = PlaceChild(t, parent, top.frame, slot);
    if (walk) {
      walk->frame[child] = frame;
      walk->parent[child] = parent;
      walk->parentSlot[child] = slot;
      walk->position[child] = static_cast<unsigned>(walk->preorder.size());
      walk->preorder.push_back(child);
    }
    stack.push_back({child, 0, frame});
  }
}

void KxLayout2DPlaceAll(const KxMolBase& mol, KxLayout2DTables& t, unsigned root, double dx, double dy,
                        KxLayout2DWalk* walk) {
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
  KxLayout2DPlaceFrom(t, root, dx, dy, true, walk);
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
