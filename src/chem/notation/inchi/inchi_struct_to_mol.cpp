#include "chem/notation/inchi/inchi_struct_to_mol.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "chem/model/elements.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/notation/inchi/inchi_nominal_masses.h"
#include "chem/perception/hydrogen_suppression.h"
#include "chem/perception/neighbourhood.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

// The library's codes.
constexpr int kDoubleBond = 1, kTetrahedral = 2;
constexpr int kOdd = 1, kEven = 2, kUndefined = 4;
constexpr int kShiftFlag = 10000, kShiftMax = 100;

bool InRange(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// Every index and count the building reads must be sound: the library's memory may have been
// damaged by the text it read.
bool IsConsistent(const KxInChIStruct& s) {
  const size_t n = s.atoms.size();
  for (size_t i = 0; i < n; ++i) {
    const KxInChIStructAtom& a = s.atoms[i];
    if (a.numBonds < 0 || a.numBonds > 20 || a.isotopicMass < 0) return false;
    for (int k = 0; k < 4; ++k)
      if (a.numIsoH[k] < 0) return false;
    for (int j = 0; j < a.numBonds; ++j)
      if (!InRange(a.neighbor[j], n) || static_cast<size_t>(a.neighbor[j]) == i || a.bondType[j] < 1 ||
          a.bondType[j] > 3)
        return false;
  }
  for (const KxInChIStructStereo& t : s.stereo) {
    if (t.type != kDoubleBond && t.type != kTetrahedral) continue;
    if (t.type == kTetrahedral && !InRange(t.centralAtom, n)) return false;
    for (int k = 0; k < 4; ++k)
      if (!InRange(t.neighbor[k], n)) return false;
  }
  return true;
}

unsigned IsotopeOf(const KxInChIStructAtom& a, unsigned atomicNum) {
  const int m = a.isotopicMass;
  if (m < kShiftFlag - kShiftMax || m > kShiftFlag + kShiftMax) return static_cast<unsigned>(m);
  int nominal = static_cast<int>(KxInChINominalMass(atomicNum));
  if (std::strcmp(a.elname, "D") == 0) nominal = 2;
  if (std::strcmp(a.elname, "T") == 0) nominal = 3;
  const int isotope = nominal + (m - kShiftFlag);
  return isotope > 0 ? static_cast<unsigned>(isotope) : 0;
}

// A tetrahedral entry kept until the hydrogens are folded away, when its parity is turned
// into an MDL parity for the neighbours the centre then has.
struct TetraEntry {
  KxAtomBase* centre;
  KxAtomBase* listed[4];  // the centre itself where the library names it
  int parity;
};

// 0 when the listed atoms are not the centre's neighbours; else the MDL parity. Listed atoms
// that are gone (hydrogens folded into the count) and the centre stand for the missing
// neighbour, which parity order puts last.
unsigned MDLParityOf(const KxMolBase& mol, const TetraEntry& e) {
  std::vector<KxAtomBase*> order;
  for (KxIter<KxAtomBase> n(e.centre->GetAtoms()); n; ++n) order.push_back(*n);
  KxSortMDLParityOrder(order);
  if (order.size() == 3) order.push_back(nullptr);
  if (order.size() != 4) return 0;
  unsigned position[4];
  bool used[4] = {false, false, false, false};
  for (int k = 0; k < 4; ++k) {
    KxAtomBase* a = e.listed[k];
    if (a == e.centre || mol.IsDeleted(a)) a = nullptr;
    unsigned p = 0;
    while (p < 4 && (used[p] || order[p] != a)) ++p;
    if (p == 4) return 0;
    used[p] = true;
    position[k] = p;
  }
  unsigned inversions = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (position[i] > position[j]) ++inversions;
  // Even for parity order means right-handed, MDL parity 1.
  const bool even = (e.parity == kEven) == (inversions % 2 == 0);
  return even ? 1 : 2;
}

// Cis/trans from the library's parity, which holds for its own pair of end neighbours (odd cis,
// even trans), stored for the first neighbour of each end.
void SetCisTrans(KxBondBase& bond, KxAtomBase* a, KxAtomBase* b, KxAtomBase* x, KxAtomBase* y, int parity) {
  KxAtomBase* firstA = KxGetOtherNbr(*a, b);
  KxAtomBase* firstB = KxGetOtherNbr(*b, a);
  if (!firstA || !firstB) return;
  bool cis = parity == kOdd;
  if (firstA != x) cis = !cis;
  if (firstB != y) cis = !cis;
  bond.SetStereo({firstA, firstB}, KxStereoCisTrans, cis ? KxStereoCis : KxStereoTrans);
}

// Hydrogens that are the only atom an end of a cis/trans bond can refer to (the H of an imine
// N-H): folded into a count, they would leave the bond's stereo naming no atom.
std::vector<KxAtomBase*> SoleReferenceHydrogens(const KxMolBase& mol) {
  std::vector<KxAtomBase*> out;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    if (!b->HasStereoSpecified(KxStereoCisTrans)) continue;
    for (KxAtomBase* end : {b->GetBgn(), b->GetEnd()}) {
      KxAtomBase* partner = b->GetNbr(end);
      KxAtomBase* only = KxGetOtherNbr(*end, partner);
      if (only && only->GetAtomicNum() == 1 && only->GetIsotope() == 0 && end->GetDegree() == 2)
        out.push_back(only);
    }
  }
  return out;
}

}  // namespace

bool KxInChIStructToMol(KxMolBase& mol, const KxInChIStruct& s, const KxInChIStereoLayers& layers) {
  if (!IsConsistent(s)) {
    KxWarning("KxParseInChI: the InChI library returned an inconsistent structure");
    return false;
  }
  std::vector<KxAtomBase*> atoms(s.atoms.size(), nullptr);
  for (size_t i = 0; i < s.atoms.size(); ++i) {
    const KxInChIStructAtom& a = s.atoms[i];
    KxAtomBase* atom = mol.NewAtom(KxGetAtomicNum(a.elname));
    atoms[i] = atom;
    if (a.isotopicMass != 0) atom->SetIsotope(IsotopeOf(a, atom->GetAtomicNum()));
    atom->SetFormalCharge(a.charge);
    atom->SetImplicitHCount(static_cast<unsigned>(a.numIsoH[0]));
    for (unsigned mass = 1; mass <= 3; ++mass) {
      for (int k = 0; k < a.numIsoH[mass]; ++k) {
        KxAtomBase* h = mol.NewAtom(1);
        h->SetIsotope(mass);
        mol.NewBond(atom, h, 1);
      }
    }
  }

  // Each bond once, under its ordered pair, with the order first given for it.
  std::vector<std::tuple<int, int, int>> pairs;
  for (size_t i = 0; i < s.atoms.size(); ++i) {
    const KxInChIStructAtom& a = s.atoms[i];
    for (int j = 0; j < a.numBonds; ++j) {
      const int other = a.neighbor[j];
      pairs.emplace_back(std::min<int>(static_cast<int>(i), other), std::max<int>(static_cast<int>(i), other),
                         a.bondType[j]);
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& p, const auto& q) {
    return std::tie(std::get<0>(p), std::get<1>(p)) < std::tie(std::get<0>(q), std::get<1>(q));
  });
  for (size_t k = 0; k < pairs.size(); ++k) {
    const auto& [lo, hi, order] = pairs[k];
    if (k > 0 && std::get<0>(pairs[k - 1]) == lo && std::get<1>(pairs[k - 1]) == hi) continue;
    mol.NewBond(atoms[lo], atoms[hi], static_cast<unsigned>(order));
  }

  bool unsupported = false;
  std::vector<TetraEntry> centres;
  std::vector<KxAtomBase*> stereoAtoms;
  for (const KxInChIStructStereo& t : s.stereo) {
    if (t.type == kDoubleBond) {
      if (t.parity != kOdd && t.parity != kEven) continue;
      KxAtomBase* a = atoms[t.neighbor[1]];
      KxAtomBase* b = atoms[t.neighbor[2]];
      KxBondBase* bond = mol.GetBond(a, b);
      // Ends that are not bonded are those of a cumulene.
      if (!bond) {
        unsupported = true;
        continue;
      }
      KxAtomBase* x = atoms[t.neighbor[0]];
      KxAtomBase* y = atoms[t.neighbor[3]];
      if (bond->GetOrder() != 2 || bond->HasStereoSpecified(KxStereoCisTrans) || x == b || y == a ||
          !a->IsConnected(x) || !b->IsConnected(y))
        continue;
      SetCisTrans(*bond, a, b, x, y, t.parity);
    } else if (t.type == kTetrahedral) {
      if (t.parity != kOdd && t.parity != kEven) continue;
      KxAtomBase* centre = atoms[t.centralAtom];
      centres.push_back({centre, {atoms[t.neighbor[0]], atoms[t.neighbor[1]], atoms[t.neighbor[2]],
                                  atoms[t.neighbor[3]]}, t.parity});
      if (std::find(stereoAtoms.begin(), stereoAtoms.end(), centre) == stereoAtoms.end())
        stereoAtoms.push_back(centre);
    } else if (t.parity != kUndefined) {
      unsupported = true;
    }
  }

  if (unsupported) KxWarning("Ignoring unsupported allene and cumulene stereochemistry");
  if (layers.relative && layers.racemic) {
    KxWarning("Ambiguous rel/rac stereochemistry detected");
  } else if ((layers.relative || layers.racemic) && !stereoAtoms.empty()) {
    if (!mol.NewGroup(layers.relative ? 2u : 3u, stereoAtoms)) KxWarning("Unable to create stereogroup");
  }

  // The fold keeps labelled hydrogens: a protium label carries these through, then goes.
  const std::vector<KxAtomBase*> kept = SoleReferenceHydrogens(mol);
  for (KxAtomBase* h : kept) h->SetIsotope(1);
  KxSuppressHydrogens(mol, false, false, true);
  for (KxAtomBase* h : kept) h->SetIsotope(0);
  for (const TetraEntry& e : centres)
    if (const unsigned parity = MDLParityOf(mol, e)) KxSetAtomMDLParity(*e.centre, parity);
  KxMDLAtomStereoFromParity(mol);
  return !unsupported;
}

}  // namespace KxChem
