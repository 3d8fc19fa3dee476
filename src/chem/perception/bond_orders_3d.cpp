/*
 * Works out bond orders from 3D coordinates in a fixed sequence of passes over one shared work
 * record. Bond angles and ring flatness give each atom a geometry state, and an open flag marks
 * atoms that may still take a multiple bond. A pass here that raises a bond closes both its atoms,
 * so earlier passes win over later ones.
 */
#include "chem/perception/bond_orders_3d.h"

#include <cmath>
#include <vector>

#include "chem/model/conf_geometry.h"
#include "chem/perception/bond_order_rules.h"
#include "chem/perception/clear_aromatic_flags.h"
#include "chem/perception/kekule.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "chem/perception/ring_aromaticity_3d.h"
#include "chem/perception/rings.h"

namespace KxChem {

namespace {

// Averages over every pair of neighbours, in degrees, so three neighbours give three angles. With
// fewer than two there is no pair and the result is 0.
double MeanBondAngle(const KxBondOrderWork& w, const KxAtomBase* atom) {
  const KxAtomLinks nbrs = w.Links(atom);
  double sum = 0;
  unsigned pairs = 0;
  for (size_t i = 0; i < nbrs.size(); ++i)
    for (size_t j = i + 1; j < nbrs.size(); ++j) {
      sum += KxGetPointAngle(w.Coords(nbrs[i].nbr), w.Coords(atom), w.Coords(nbrs[j].nbr)) * KxDegreesPerRadian;
      ++pairs;
    }
  return pairs ? sum / pairs : 0;
}

// Checks every heavy-atom torsion about each ring bond, substituents included, so a flat ring with
// a strongly bent substituent fails. Torsions near 0 or 180 degrees pass: 20 and 165 do, 35 does
// not.
bool RingBondTorsionsPlanar(const KxBondOrderWork& w, const std::vector<KxAtomBase*>& ring) {
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    KxAtomBase* a = ring[i];
    KxAtomBase* b = ring[(i + 1) % n];
    if (!a->IsConnected(b)) continue;
    for (const KxAtomLink& lx : w.Links(a)) {
      const KxAtomBase* x = lx.nbr;
      if (x == b || x->GetAtomicNum() == 1) continue;
      for (const KxAtomLink& ly : w.Links(b)) {
        const KxAtomBase* y = ly.nbr;
        if (y == a || y->GetAtomicNum() == 1) continue;
        const double t = KxGetAbsPointTorsion(w.Coords(x), w.Coords(a), w.Coords(b), w.Coords(y)) * KxDegreesPerRadian;
        if (t >= 30 && t <= 150) return false;
      }
    }
  }
  return true;
}

// One atom without a residue record, or from another residue, is enough to make this false.
bool AllProline(const std::vector<KxAtomBase*>& ring) {
  static const unsigned pro = KxGetResidueIndex("PRO");
  for (KxAtomBase* a : ring)
    if (!KxHasResidue(*a) || KxGetResidueIndex(KxAtomGetResidue(*a)) != pro) return false;
  return true;
}

bool FiveRingPlanar(const KxBondOrderWork& w, const std::vector<KxAtomBase*>& r) {
  double t = 0;
  for (size_t k = 0; k < 5; ++k)
    t += KxGetAbsPointTorsion(w.Coords(r[k]), w.Coords(r[(k + 1) % 5]), w.Coords(r[(k + 2) % 5]), w.Coords(r[(k + 3) % 5]));
  // The sum is in radians: the limit is 37.5 degrees over five torsions, 7.5 on average. The
  // negated test also turns down a NaN sum.
  if (!(t < 0.6544984687)) return false;
  bool hetero = false;
  for (KxAtomBase* a : r) hetero = hetero || a->GetAtomicNum() != 6;
  // A flat ring of carbons only is refused here, as is a ring wholly within proline residues.
  return hetero && !AllProline(r) && RingBondTorsionsPlanar(w, r);
}

bool SixRingPlanar(const KxBondOrderWork& w, const std::vector<KxAtomBase*>& r) {
  // The six runs of four consecutive ring atoms, one for each ring bond as the middle bond. Their
  // torsions may add up to just under 72 degrees, 12 on average.
  const unsigned order[6][4] = {{1, 2, 3, 4}, {0, 1, 2, 3}, {2, 3, 4, 5}, {3, 4, 5, 0}, {4, 5, 0, 1}, {5, 0, 1, 2}};
  double t = 0;
  for (const auto& o : order)
    t += KxGetAbsPointTorsion(w.Coords(r[o[0]]), w.Coords(r[o[1]]), w.Coords(r[o[2]]), w.Coords(r[o[3]]));
  return t < 1.25663706;
}

void AssignGeometryStates(KxBondOrderWork& w) {
  for (KxAtomBase* a : w.atoms) {
    const unsigned degree = a->GetDegree();
    if (degree < 2) {
      w.State(a) = KxGeomTerminal;
      continue;
    }
    const double m = MeanBondAngle(w, a);
    // Two neighbours at 160 degrees give linear, a mean of 120 gives trigonal and 109.5 gives
    // tetrahedral. Linear needs exactly two neighbours.
    w.State(a) = degree == 2 && m > 155 ? KxGeomLinear : (m > 115 ? KxGeomTrigonal : KxGeomTetrahedral);
  }
  // A flat five-ring has inner angles near 108 degrees, below the 115 limit, so angles alone would
  // leave its two-bonded atoms tetrahedral. This second look judges such rings by their torsions
  // instead.
  for (unsigned size : {5u, 6u}) {
    std::vector<unsigned char> visited(w.mol.GetMaxAtomIdx(), 0);
    std::vector<KxAtomBase*> ring;
    for (KxAtomBase* a : w.atoms) {
      if (visited[a->GetIdx()] || w.State(a) != KxGeomTetrahedral || !a->IsInRing() || a->GetDegree() != 2)
        continue;
      if (!KxAtomGetRing(a, size, ring)) continue;
      if (size == 5 ? FiveRingPlanar(w, ring) : SixRingPlanar(w, ring))
        for (KxAtomBase* r : ring) w.State(r) = KxGeomTrigonal;
      // Marked whether or not the ring was flat, so its other atoms do not start the same test
      // again. The marks are fresh for each ring size.
      for (KxAtomBase* r : ring) visited[r->GetIdx()] = 1;
    }
  }
}

// Peptide N and CA are never part of a double bond, however flat they look.
void ApplyBackboneRule(KxBondOrderWork& w) {
  static const unsigned n = KxGetPDBAtomIndex(" N  ");
  // The padding matters: in PDB files the alpha carbon is written with a leading space, calcium
  // without one.
  static const unsigned ca = KxGetPDBAtomIndex(" CA ");
  for (KxAtomBase* a : w.atoms) {
    // The state first: it is at hand, where the residue record waits on the atom's entries.
    if (w.State(a) != KxGeomTrigonal) continue;
    const KxResidue* residue = KxFindAtomResidue(*a);
    if (!residue || !KxGetAminoAcidCode(KxGetResidueIndex(*residue))) continue;
    const unsigned idx = KxGetPDBAtomIndex(a->GetName());
    if (idx == n || idx == ca) w.State(a) = KxGeomTetrahedral;
  }
}

// Demotes open atoms that have no neighbour left to share a multiple bond with: linear falls to
// trigonal, and trigonal to closed and tetrahedral. Changes apply at once, so atoms later in the
// list see them.
void RecheckOpenAtoms(KxBondOrderWork& w) {
  for (KxAtomBase* a : w.atoms) {
    if (!w.IsOpen(a)) continue;
    const KxAtomLinks nbrs = w.Links(a);
    if (w.State(a) == KxGeomLinear) {
      bool partner = false;
      for (const KxAtomLink& l : nbrs) {
        const KxAtomBase* q = l.nbr;
        partner = partner || (w.IsOpen(q) && (w.State(q) == KxGeomTerminal || w.State(q) == KxGeomLinear));
      }
      if (partner) continue;
      w.State(a) = KxGeomTrigonal;
    }
    if (w.State(a) != KxGeomTrigonal) continue;
    bool keep = false;
    for (const KxAtomLink& l : nbrs) {
      const KxAtomBase* q = l.nbr;
      if (w.IsOpen(q) && (w.State(q) == KxGeomTerminal || w.State(q) == KxGeomTrigonal)) keep = true;
      // A nitrogen also stays open beside a closed trigonal neighbour, where other elements need
      // an open one.
      if (a->GetAtomicNum() == 7 && !w.IsOpen(q) && w.State(q) == KxGeomTrigonal) keep = true;
    }
    if (!keep) {
      w.Close(a);
      w.State(a) = KxGeomTetrahedral;
    }
  }
}

bool IsRingSide(KxBondOrderWork& w, KxAtomBase* a) {
  return w.State(a) == KxGeomTrigonal && a->IsInRing() && !a->IsAromatic();
}
bool IsExoSide(KxBondOrderWork& w, KxAtomBase* b) {
  return (w.State(b) == KxGeomTerminal || w.State(b) == KxGeomTrigonal) && !b->IsInRing();
}

// Sets double bonds from a non-aromatic ring atom to an atom outside rings. It must run before the
// Kekulé step, which leaves closed atoms out: in p-benzoquinone the two C=O close carbons 0 and 3,
// so only ring bonds 1-2 and 4-5 remain to be doubled.
void AssignExocyclicDoubleBonds(KxBondOrderWork& w) {
  for (KxBondBase* bond : w.bonds) {
    KxAtomBase* a = bond->GetBgn();
    KxAtomBase* b = bond->GetEnd();
    if (!w.IsOpen(a) || !w.IsOpen(b)) continue;
    if (!((IsRingSide(w, a) && IsExoSide(w, b)) || (IsRingSide(w, b) && IsExoSide(w, a)))) continue;
    if (!KxIsDoubleBondLength(*a, *b, w.Dist2(a, b))) continue;
    bond->SetOrder(2);
    w.Close(a);
    w.Close(b);
  }
}

void KekulizeRingBonds(KxBondOrderWork& w) {
  KxMolBase& mol = w.mol;
  KxKekuleState s;
  // Everything starts as settled with order 1; only atoms and bonds that pass the tests below are
  // handed to the Kekulé search.
  s.atoms.assign(mol.GetMaxAtomIdx(), KxKekuleState::Satisfied);
  s.candidates.assign(mol.GetMaxBondIdx(), nullptr);
  s.decided.assign(mol.GetMaxBondIdx(), 1);
  s.orders.assign(mol.GetMaxBondIdx(), 1);
  for (KxAtomBase* a : w.atoms) {
    const unsigned char st = w.State(a);
    bool satisfied = !w.IsOpen(a) || (st != KxGeomTerminal && st != KxGeomTrigonal);
    // With three bonds this nitrogen's valence is already full, so a ring double bond would need a
    // charge.
    if (!satisfied && a->GetAtomicNum() == 7 && !a->IsAromatic() && a->IsInRing() && a->GetDegree() == 3)
      satisfied = true;
    if (!satisfied) s.atoms[a->GetIdx()] = KxKekuleState::NeedsDouble;
  }
  bool any = false;
  for (KxBondBase* b : w.bonds) {
    if (!b->IsInRing() || s.atoms[b->GetBgn()->GetIdx()] != KxKekuleState::NeedsDouble ||
        s.atoms[b->GetEnd()->GetIdx()] != KxKekuleState::NeedsDouble)
      continue;
    s.candidates[b->GetIdx()] = b;
    s.decided[b->GetIdx()] = 0;
    any = true;
  }
  if (!any) return;
  KxKekulizeByComponents(s);
  for (KxBondBase* b : s.candidates) {
    if (!b) continue;
    b->SetOrder(s.orders[b->GetIdx()]);
    // Both ends close even where the bond stays single, so later passes cannot add a double bond
    // to these atoms. Open atoms without a candidate bond stay open.
    w.Close(b->GetBgn());
    w.Close(b->GetEnd());
  }
}

// Takes the first fitting neighbour in link order, not the shortest bond, and reports whether it
// set one.
bool DoubleBondToTerminalAtom(KxBondOrderWork& w, KxAtomBase* atom, unsigned element) {
  for (const KxAtomLink& l : w.Links(atom)) {
    KxAtomBase* q = l.nbr;
    if (q->GetAtomicNum() != element || !w.IsOpen(q) || w.State(q) != KxGeomTerminal) continue;
    if (!KxIsDoubleBondLength(*atom, *q, w.Dist2(atom, q))) continue;
    l.bond->SetOrder(2);
    w.Close(q);
    w.Close(atom);
    return true;
  }
  return false;
}

void AssignTerminalDoubleBonds(KxBondOrderWork& w) {
  for (KxAtomBase* a : w.atoms) {
    if (!w.IsOpen(a) || w.State(a) != KxGeomTrigonal) continue;
    // Oxygen is tried before sulfur and nitrogen, so a carbon with both a terminal oxygen and a
    // terminal nitrogen within range gets C=O.
    for (unsigned element : {8u, 16u, 7u})
      if (DoubleBondToTerminalAtom(w, a, element)) break;
  }
}

void AssignRemainingBondOrders(KxBondOrderWork& w) {
  for (KxBondBase* bond : w.bonds) {
    KxAtomBase* a = bond->GetBgn();
    KxAtomBase* b = bond->GetEnd();
    if (!w.IsOpen(a) || !w.IsOpen(b)) continue;
    const unsigned char sa = w.State(a), sb = w.State(b);
    const double d2 = w.Dist2(a, b);
    auto in = [](unsigned char s, unsigned char x, unsigned char y) { return s == x || s == y; };
    // A linear atom never passes this test. Two terminal atoms do, and then go on to the triple
    // bond test, which may raise the order again: two lone carbons 1.20 A apart have d2 = 1.44, so
    // they get 2 first and then 3.
    if (in(sa, KxGeomTerminal, KxGeomTrigonal) && in(sb, KxGeomTerminal, KxGeomTrigonal) &&
        KxIsDoubleBondLength(*a, *b, d2)) {
      bond->SetOrder(2);
      w.Close(a);
      w.Close(b);
    }
    if (!in(sa, KxGeomTerminal, KxGeomLinear) || !in(sb, KxGeomTerminal, KxGeomLinear)) continue;
    const unsigned ea = a->GetAtomicNum(), eb = b->GetAtomicNum();
    bool triple = false;
    if (ea == 6 && eb == 6)
      triple = d2 < (sa == KxGeomLinear && sb == KxGeomLinear ? 2.1025 : 1.5625);
    else if ((ea == 6 && eb == 7) || (ea == 7 && eb == 6))
      triple = d2 < 1.4884;
    else
      continue;
    if (!triple) continue;
    bond->SetOrder(3);
    w.Close(a);
    w.Close(b);
  }
}

}  // namespace

void KxAssignBondOrdersFrom3D(KxMolBase& mol) {
  // Returns before the flags are cleared, so an empty molecule is left untouched.
  if (mol.NumAtoms() == 0) return;
  KxClearAromaticFlags(mol);
  KxBondOrderWork work(mol);
  AssignGeometryStates(work);
  ApplyBackboneRule(work);
  KxApplyElementRules(work);
  RecheckOpenAtoms(work);
  // Must come before the next two passes, which read the aromatic flags: aromatic ring atoms are
  // barred from exocyclic double bonds, and an aromatic nitrogen with three bonds is not ruled out
  // of the Kekulé search.
  KxPerceiveRingAromaticityFrom3D(work);
  AssignExocyclicDoubleBonds(work);
  KekulizeRingBonds(work);
  AssignTerminalDoubleBonds(work);
  AssignRemainingBondOrders(work);
}

}  // namespace KxChem
