// Aromatic atom classes and the electrons each class gives under each model.
#include "chem/perception/aromaticity.h"

#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Rows are classes 0 to 30, columns models 1 to 5; 3 excludes the atom.
constexpr unsigned char kElectrons[31][5] = {
    {3, 3, 3, 3, 3},  // 0 any other atom
    {1, 1, 1, 1, 1},  // 1 C, one ring double bond
    {1, 1, 3, 3, 3},  // 2 C, exocyclic double bond to carbon
    {0, 0, 3, 3, 3},  // 3 C, exocyclic double bond to a heteroatom
    {1, 1, 3, 3, 3},  // 4 C-, valence 3, degree 2
    {2, 2, 3, 3, 3},  // 5 C-, valence 3, degree 3
    {1, 1, 3, 3, 3},  // 6 C+, valence 3, degree 2
    {0, 0, 3, 3, 3},  // 7 C+, valence 3, degree 3
    {1, 1, 1, 1, 1},  // 8 N, valence 3, degree 2
    {2, 2, 3, 2, 3},  // 9 N, valence 3, degree 3
    {1, 1, 3, 3, 1},  // 10 N, valence 5, exocyclic bond to O
    {1, 0, 3, 3, 3},  // 11 N+, valence 4, exocyclic N=O
    {2, 2, 3, 2, 3},  // 12 N-, valence 2
    {1, 1, 1, 1, 1},  // 13 N+, valence 4, degree 3
    {2, 2, 3, 2, 3},  // 14 O, valence 2
    {1, 1, 3, 3, 3},  // 15 O+, valence 3, degree 2
    {2, 2, 3, 2, 3},  // 16 S, valence 2
    {1, 1, 3, 3, 3},  // 17 S+, valence 3, degree 2
    {2, 2, 3, 3, 3},  // 18 S, valence 4, exocyclic S=O
    {1, 1, 3, 3, 3},  // 19 P, valence 3, degree 2
    {2, 2, 3, 3, 3},  // 20 P, valence 3, degree 3
    {1, 1, 3, 3, 3},  // 21 P, valence 5, exocyclic bond to O
    {1, 0, 3, 3, 3},  // 22 P+, valence 4, exocyclic P=O
    {2, 2, 3, 3, 3},  // 23 P-, valence 2
    {1, 1, 3, 3, 3},  // 24 P+, valence 4, degree 3
    {3, 3, 3, 3, 3},  // 25 never produced
    {2, 2, 3, 3, 3},  // 26 Se, valence 2
    {1, 1, 3, 3, 3},  // 27 Se+, valence 3, degree 2
    {3, 2, 3, 3, 3},  // 28 Te, valence 2
    {3, 1, 3, 3, 3},  // 29 Te+, valence 3, degree 2
    {2, 2, 3, 3, 3},  // 30 As, valence 3, degree 3
};

// A non-ring bond to an oxygen; with order 0 any order, else that order.
bool HasExocyclicBondToOxygen(const KxAtomBase& atom, unsigned order) {
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
    if (b->IsInRing() || (order != 0 && b->GetOrder() != order)) continue;
    const KxAtomBase* nbr = b->GetNbr(&atom);
    if (nbr && nbr->GetAtomicNum() == 8) return true;
  }
  return false;
}

unsigned NeutralCarbonClass(const KxAtomBase& atom) {
  const KxBondBase* doubleBond = nullptr;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
    if (b->GetOrder() != 2) continue;
    if (doubleBond) return 0;
    doubleBond = *b;
  }
  if (!doubleBond) return 0;
  if (doubleBond->IsInRing()) return 1;
  const KxAtomBase* nbr = doubleBond->GetNbr(&atom);
  return nbr && nbr->GetAtomicNum() == 6 ? 2 : 3;
}

}  // namespace

unsigned KxGetAromaticElectrons(unsigned model, unsigned atomClass) {
  if (model < 1 || model > 5 || atomClass > 30) return 3;
  return kElectrons[atomClass][model - 1];
}

unsigned KxGetAromaticAtomClass(const KxAtomBase& atom) {
  const unsigned t = atom.GetTotalDegree();
  if (!atom.IsInRing() || t > 3) return 0;
  const int q = atom.GetFormalCharge();
  const unsigned v = atom.GetValence();
  switch (atom.GetAtomicNum()) {
    case 6:
      if (q == 0) return NeutralCarbonClass(atom);
      if (q == -1 && v == 3 && t == 2) return 4;
      if (q == -1 && v == 3 && t == 3) return 5;
      if (q == 1 && v == 3 && t == 2) return 6;
      if (q == 1 && v == 3 && t == 3) return 7;
      return 0;
    case 7:
      if (q == 0 && v == 3 && t == 2) return 8;
      if (q == 0 && v == 3 && t == 3) return 9;
      if (q == 0 && v == 5 && t == 3 && HasExocyclicBondToOxygen(atom, 0)) return 10;
      if (q == 1 && v == 4 && t == 3 && HasExocyclicBondToOxygen(atom, 2)) return 11;
      if (q == -1 && v == 2) return 12;
      if (q == 1 && v == 4 && t == 3) return 13;
      return 0;
    case 8:
      if (q == 0 && v == 2) return 14;
      if (q == 1 && v == 3 && t == 2) return 15;
      return 0;
    case 16:
      if (q == 0 && v == 2) return 16;
      if (q == 1 && v == 3 && t == 2) return 17;
      if (q == 0 && v == 4 && t == 3 && HasExocyclicBondToOxygen(atom, 2)) return 18;
      return 0;
    case 15:
      if (q == 0 && v == 3 && t == 2) return 19;
      if (q == 0 && v == 3 && t == 3) return 20;
      if (q == 0 && v == 5 && t == 3 && HasExocyclicBondToOxygen(atom, 0)) return 21;
      if (q == 1 && v == 4 && t == 3 && HasExocyclicBondToOxygen(atom, 2)) return 22;
      if (q == -1 && v == 2) return 23;
      if (q == 1 && v == 4 && t == 3) return 24;
      return 0;
    case 34:
      if (q == 0 && v == 2) return 26;
      if (q == 1 && v == 3 && t == 2) return 27;
      return 0;
    case 52:
      if (q == 0 && v == 2) return 28;
      if (q == 1 && v == 3 && t == 2) return 29;
      return 0;
    case 33:
      return q == 0 && v == 3 && t == 3 ? 30 : 0;
    default:
      return 0;
  }
}

}  // namespace KxChem
