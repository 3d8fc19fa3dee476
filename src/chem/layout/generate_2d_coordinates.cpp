/*
 * Turns a molecule into a flat drawing by laying out its connected parts and packing them in a
 * row. A single part is drawn in place; several are copied out one by one, drawn at their own
 * origin, then shifted and written back through map indices that temporarily hold the source atom
 * indices. Roles and map indices borrowed this way live in a scope object whose destructor
 * restores them, so an early failure needs no cleanup of its own. Each part runs through a fixed
 * sequence over one shared set of tables: bonds and units, ring systems, angles, stereo flips,
 * overlap search, coordinates.
 */
#include "chem/layout/generate_2d_coordinates.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "chem/layout/chain_angles.h"
#include "chem/layout/cis_trans_flips.h"
#include "chem/layout/layout2d_bonds.h"
#include "chem/layout/layout2d_placement.h"
#include "chem/layout/layout2d_tables.h"
#include "chem/layout/overlap_search.h"
#include "chem/layout/ring_angles.h"
#include "chem/layout/ring_systems_layout.h"
#include "chem/model/mol_handles.h"
#include "chem/model/subset_mol.h"
#include "chem/perception/components.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"
#include "system/part_predicate.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// What the driver changes for the length of the call and puts back on every exit.
class SavedState {
 public:
  // Indexed by atom index rather than by position, so unused indices stay null and each loop over
  // m_atoms has to skip them.
  explicit SavedState(KxMolBase& mol) : m_mol(mol), m_atoms(mol.GetMaxAtomIdx(), nullptr) {
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) m_atoms[a->GetIdx()] = *a;
  }

  // Clears every role and the reaction mark; true when the molecule is a reaction.
  bool TakeRoles() {
    bool rxn = m_mol.IsRxn();
    for (const KxAtomBase* a : m_atoms)
      if (a && a->GetRxnRole() != 0) rxn = true;
    // Leaves m_roles empty, so Role may be called only after this method has returned true.
    if (!rxn) return false;
    m_roles.assign(m_atoms.size(), 0);
    for (KxAtomBase* a : m_atoms) {
      if (!a) continue;
      m_roles[a->GetIdx()] = static_cast<std::uint8_t>(a->GetRxnRole() & 0xFF);
      a->SetRxnRole(0);
    }
    m_mol.SetRxn(false);
    m_rxn = true;
    return true;
  }
  std::uint8_t Role(unsigned idx) const { return m_roles[idx]; }

  // Every atom's map index becomes its atom index, so that a part copy names its sources.
  void TakeMapIndices() {
    m_maps.assign(m_atoms.size(), 0);
    for (KxAtomBase* a : m_atoms) {
      if (!a) continue;
      m_maps[a->GetIdx()] = a->GetMapIdx();
      a->SetMapIdx(a->GetIdx());
    }
    m_mapped = true;
  }
  KxAtomBase* Atom(unsigned idx) const { return idx < m_atoms.size() ? m_atoms[idx] : nullptr; }

  // Undoes only what was taken, as told by the two flags. The atom pointers are used here, so the
  // atoms must outlive this object.
  ~SavedState() {
    if (m_mapped)
      for (KxAtomBase* a : m_atoms)
        if (a) a->SetMapIdx(m_maps[a->GetIdx()]);
    if (m_rxn) {
      for (KxAtomBase* a : m_atoms)
        if (a) a->SetRxnRole(m_roles[a->GetIdx()]);
      m_mol.SetRxn(true);
    }
  }

 private:
  KxMolBase& m_mol;
  std::vector<KxAtomBase*> m_atoms;
  std::vector<std::uint8_t> m_roles;
  std::vector<unsigned> m_maps;
  bool m_rxn = false, m_mapped = false;
};

bool LayoutParts(KxMolBase& mol, bool macrocycles, unsigned parts, const std::vector<unsigned>& labels,
                 SavedState& saved, bool rxn, KxLayout2DSearchStats* stats) {
  saved.TakeMapIndices();
  KxSystem::KxPartPredT<KxAtomBase> inPart(labels.data(), static_cast<unsigned>(labels.size()), 1);
  double offset = 0;
  int previousRole = -1;
  std::vector<float> xyz;
  for (unsigned p = 1; p <= parts; ++p) {
    inPart.SetPart(static_cast<std::int32_t>(p));
    KxGraphMol copy;
    KxSubsetMol(*copy, mol, inPart);
    if (copy->NumAtoms() == 0) continue;
    if (!KxLayout2DPart(*copy, macrocycles, stats)) return false;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool firstAtom = true;
    unsigned firstSource = 0;
    xyz.assign(3 * static_cast<size_t>(copy->GetMaxAtomIdx()), 0.0f);
    for (KxIter<KxAtomBase> a(copy->GetAtoms()); a; ++a) {
      float* c = &xyz[3 * static_cast<size_t>(a->GetIdx())];
      copy->GetAtomCoords(*a, c);
      // The box starts from the first atom, not from zero, which would stretch it to the origin
      // for a part lying wholly to one side.
      if (firstAtom) {
        minX = maxX = c[0], minY = maxY = c[1];
        firstSource = a->GetMapIdx();
        firstAtom = false;
      }
      minX = std::min(minX, c[0]), maxX = std::max(maxX, c[0]);
      minY = std::min(minY, c[1]), maxY = std::max(maxY, c[1]);
    }
    if (rxn) {
      const int role = saved.Atom(firstSource) ? saved.Role(firstSource) : 0;
      // Comes on top of the 2.0 already added after the previous part. Single atoms with roles 1,
      // 1, 2, 3 land at x = 0, 2, 4 + 2 = 6 and 8 + 2 = 10.
      if (previousRole >= 0 && role != previousRole) offset += 2.0;
      previousRole = role;
    }
    const double midY = (static_cast<double>(minY) + maxY) / 2;
    for (KxIter<KxAtomBase> a(copy->GetAtoms()); a; ++a) {
      KxAtomBase* source = saved.Atom(a->GetMapIdx());
      if (!source) continue;
      const float* c = &xyz[3 * static_cast<size_t>(a->GetIdx())];
      const float out[3] = {static_cast<float>(c[0] + offset - minX), static_cast<float>(c[1] - midY), c[2]};
      mol.SetAtomCoords(source, out);
    }
    // Moves on by the box width plus the gap: a box from -0.5 to 1.5 placed at offset 3 covers 3
    // to 5, and the next part starts at 7.
    offset = offset - minX + maxX + 2.0;
  }
  return true;
}

}  // namespace

bool KxLayout2DPart(KxMolBase& part, bool macrocycles, KxLayout2DSearchStats* stats) {
  // Guarantees an atom for t.order.front() below.
  if (part.NumAtoms() == 0) return true;
  KxPerceiveRings(part);
  KxLayout2DTables t;
  KxLayout2DBuildTables(part, t);
  unsigned root = t.order.front();
  KxLayout2DInitBonds(part, t);
  KxLayout2DLabelUnits(t, root, KxLayout2DNoBond, 1, 1);
  // The walk starts at the first atom along +x unless a drawn ring system offers its root.
  double dx = 1.0, dy = 0.0;
  std::uint8_t macrocycleFailed = 0;
  KxLayout2DRingSystems(part, t, root, dx, dy, nullptr, macrocycles, macrocycleFailed);
  if (macrocycleFailed) return false;
  KxLayout2DRingAngles(part, t);
  KxLayout2DChainAngles(part, t);
  // Has to follow both angle steps, whose slots it reads, and KxLayout2DInitBonds, which would
  // clear its flips; it has to precede the search, which must see the bonds it has made
  // unflippable.
  KxLayout2DCisTransFlips(part, t);
  t.atoms[root].x = t.atoms[root].y = 0;
  // Without stats the search may skip the whole score of a layout it cannot change.
  KxLayout2DSearchStats search;
  KxLayout2DReduceOverlaps(part, t, root, dx, dy, stats ? &search : nullptr);
  if (stats) {
    // Added rather than assigned, because the caller passes the same stats for every part.
    stats->firstScore += search.firstScore;
    stats->finalScore += search.finalScore;
    stats->tries += search.tries;
    stats->moved += search.moved;
    stats->pairScores += search.pairScores;
  }
  KxLayout2DWriteCoords(part, t);
  return true;
}

bool KxLayout2DMolecule(KxMolBase& mol, bool macrocycles, KxLayout2DSearchStats* stats) {
  if (mol.NumAtoms() == 0) return true;
  KxPerceiveRings(mol);
  bool ok;
  {
    // The inner block ends the borrowing before the dimension is set.
    SavedState saved(mol);
    const bool rxn = saved.TakeRoles();
    std::vector<unsigned> labels(mol.GetMaxAtomIdx(), 0);
    const unsigned parts = KxLabelComponents(mol, labels.data());
    // A single part keeps its first atom at the origin; only the several-part path shifts boxes to
    // start at x = 0 and centres them on y = 0.
    ok = parts <= 1 ? KxLayout2DPart(mol, macrocycles, stats)
                    : LayoutParts(mol, macrocycles, parts, labels, saved, rxn, stats);
  }
  if (ok) mol.SetDimension(2);
  return ok;
}

bool KxGenerate2DCoordinates(KxMolBase& mol, bool macrocycles) { return KxLayout2DMolecule(mol, macrocycles); }

}  // namespace KxChem
