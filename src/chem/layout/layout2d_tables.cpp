/*
 * Lays out the adjacency of a molecule as flat arrays, giving each atom a run of consecutive slots
 * and links in its own bond order. Building takes three passes over the atoms: count degrees, hand
 * out the runs, then fill in the back positions, which need both ends of every bond. The records
 * point into the buffers of the tables, so those must not be resized afterwards, and a copied
 * table would still point into the original.
 */
#include "chem/layout/layout2d_tables.h"

#include "chem/layout/layout2d_constants.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

void KxLayout2DBuildTables(const KxMolBase& mol, KxLayout2DTables& t) {
  const unsigned maxAtom = mol.GetMaxAtomIdx(), maxBond = mol.GetMaxBondIdx();
  t.atoms.assign(maxAtom, KxLayout2DAtom{});
  t.bonds.assign(maxBond, KxLayout2DBond{});
  t.atomOf.assign(maxAtom, nullptr);
  t.bondOf.assign(maxBond, nullptr);
  t.order.clear();
  t.order.reserve(mol.NumAtoms());
  // The back pass below reads this table without a null test, so every bond met at an atom must
  // also be in the molecule's bond list.
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
    if (b->GetIdx() < maxBond) t.bondOf[b->GetIdx()] = *b;

  // Slot counts first, so that the buffers never move while atoms point into them.
  size_t total = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    const unsigned idx = a->GetIdx();
    if (idx >= maxAtom) continue;
    t.atomOf[idx] = *a;
    t.order.push_back(idx);
    unsigned degree = 0;
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) ++degree;
    t.atoms[idx].degree = degree;
    total += degree;
  }
  t.slots.assign(total, KxLayout2DUnassigned);
  t.links.assign(total, KxLayout2DLink{0, 0, 0});

  // Where each bond sits in its begin and its end atom's bond order.
  std::vector<unsigned> atBgn(maxBond, 0), atEnd(maxBond, 0);
  size_t next = 0;
  for (unsigned idx : t.order) {
    KxLayout2DAtom& rec = t.atoms[idx];
    rec.substituentAngle = -1.0f;
    rec.hydrogen = t.atomOf[idx]->GetAtomicNum() == 1;
    // Leaves both pointers null. For a last atom without bonds next already equals total, one past
    // the buffers.
    if (rec.degree == 0) continue;
    rec.angles = &t.slots[next];
    KxLayout2DLink* links = &t.links[next];
    rec.links = links;
    unsigned i = 0;
    for (KxIter<KxBondBase> b(t.atomOf[idx]->GetBonds()); b && i < rec.degree; ++b, ++i) {
      const KxAtomBase* nbr = b->GetNbr(t.atomOf[idx]);
      links[i].atom = nbr ? nbr->GetIdx() : idx;
      links[i].bond = b->GetIdx();
      if (b->GetIdx() < maxBond) (b->GetBgn() == t.atomOf[idx] ? atBgn : atEnd)[b->GetIdx()] = i;
    }
    next += rec.degree;
  }
  for (unsigned idx : t.order) {
    KxLayout2DAtom& rec = t.atoms[idx];
    for (unsigned i = 0; i < rec.degree; ++i) {
      KxLayout2DLink& link = t.links[(rec.links - t.links.data()) + i];
      const KxBondBase* bond = t.bondOf[link.bond];
      // If a bond is third at its begin atom and first at its end atom, atBgn is 2 and atEnd is 0:
      // the begin atom's link gets back 0, the end atom's gets 2.
      link.back = bond->GetBgn() == t.atomOf[idx] ? atEnd[link.bond] : atBgn[link.bond];
    }
  }
}

int KxLayout2DNeighbourSlot(const KxLayout2DTables& t, unsigned atom, unsigned neighbour) {
  const KxLayout2DAtom& rec = t.atoms[atom];
  for (unsigned i = 0; i < rec.degree; ++i)
    if (rec.links[i].atom == neighbour) return static_cast<int>(i);
  return -1;
}

}  // namespace KxChem
