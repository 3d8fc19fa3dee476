/*
 * Assigns aromatic flags under a chosen model and judges the shape of ring systems.
 * KxAssignAromaticFlags returns at once when the molecule already holds a result for that model;
 * otherwise it perceives rings, has KxAromaticRingSearch prune, search and optionally iterate, and
 * applies the marks. The density test and the closure count lower the ring size limit for large
 * molecules with many rings, and the grid test lets substructure searches for ring queries be
 * skipped. The ring counts read the flags as they stand, so rings have to be perceived first.
 */
#include "chem/perception/aromaticity.h"

#include <vector>

#include "chem/model/chem_predicates.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/aromatic_ring_search.h"
#include "chem/perception/clear_aromatic_flags.h"
#include "chem/perception/components.h"
#include "chem/perception/rings.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/part_predicate.h"
#include "system/type_id.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

class AtomInRing : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override { return atom.IsInRing(); }
  AtomInRing* CreateCopy() const override { return new AtomInRing; }
};

class BondInRing : public KxUnaryPredicate<KxBondBase> {
 public:
  bool operator()(const KxBondBase& bond) const override { return bond.IsInRing(); }
  BondInRing* CreateCopy() const override { return new BondInRing; }
};

// The cycle rank, components plus bonds less atoms: the bonds that join two atoms already
// joined, found with a union-find over the bonds rather than a walk over every atom.
unsigned CountRingClosures(const KxMolBase& mol) {
  std::vector<unsigned> parent(mol.GetMaxAtomIdx());
  for (unsigned i = 0; i < parent.size(); ++i) parent[i] = i;
  const auto root = [&parent](unsigned x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  unsigned closures = 0;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const unsigned a = root(it->GetBgn()->GetIdx()), b = root(it->GetEnd()->GetIdx());
    // Both ends are joined already, so this bond closes a ring. For bonds 0-1, 1-2 and 2-0 the
    // first two link the atoms and the third finds one root for both ends, giving 1.
    if (a == b) ++closures;
    else parent[a] = b;
  }
  return closures;
}

// KxGetAromaticRingSizeLimit with the ring atoms counted.
unsigned RingSizeLimit(const KxMolBase& mol, unsigned limit, unsigned ringAtoms) {
  unsigned r = limit < ringAtoms ? limit : ringAtoms;
  if (r > 49) {
    // A 12 by 12 grid has 264 bonds on 144 atoms and so 121 closures: r drops from 144 to 50 and,
    // as the grid is dense, to 30. With fewer than 15 closures r stays as it is.
    const unsigned k = CountRingClosures(mol);
    if (k >= 15) r = 50;
    if (k > 29 && KxIsDenseRingSystem(mol)) r = 30;
  }
  return r;
}

}  // namespace

const char* KxGetAromaticityModelName(unsigned model) {
  static const char* const names[KxAromaticityModelCount] = {"Undefined", "Daylight", "Corvane",
                                                             "Tripos",    "MMFF",     "MDL"};
  return model < KxAromaticityModelCount ? names[model] : nullptr;
}

unsigned KxGetAromaticityModel(const KxMolBase& mol) {
  const KxSystem::KxBaseData* entry = mol.FindEntry(KxTagAromaticityModel);
  if (!entry || entry->GetType() != KxSystem::KxTypeId<unsigned>()) return 0;
  return mol.GetData<unsigned>(KxTagAromaticityModel);
}

bool KxAssignAromaticFlags(KxMolBase& mol, unsigned model, bool replace, unsigned maxRingSize, bool iterate) {
  if (model >= KxAromaticityModelCount) {
    KxSystem::KxWarning("KxAssignAromaticFlags() called with an invalid aromaticity model value: %u", model);
    return false;
  }
  // Only the model is compared: a repeat with another replace, maxRingSize or iterate returns here
  // with the flags as they stand. Clearing the perceived bit forces a new run.
  if (mol.IsPerceived(KxPerceivedAromaticity) && KxGetAromaticityModel(mol) == model) return true;
  if (model == KxAromaticityUndefined) {
    KxClearAromaticFlags(mol);
    return true;
  }
  mol.SetPerceived(KxPerceivedAromaticity, true);
  mol.SetData<unsigned>(KxTagAromaticityModel, model);
  mol.SetPerceived(KxPerceivedChirality | KxPerceivedHybridisation, false);
  // The search reads the ring flags in its constructor, so this has to come first.
  KxPerceiveRings(mol);

  if (mol.GetMaxAtomIdx() == 0) return true;
  KxAromaticRingSearch search(mol, model);
  if (search.RingAtomCount() == 0) {
    search.ApplyMarks(true);  // no ring atoms, so nothing marked: every flag cleared
    return true;
  }

  search.PruneCandidates();
  unsigned limit = maxRingSize ? maxRingSize : mol.NumAtoms();
  if (limit >= 50) limit = RingSizeLimit(mol, limit, search.RingAtomCount());
  search.FindRings(limit);
  if (iterate) {
    // Each round that returns true has excluded at least one more atom, and no exclusion is
    // undone, so the loop ends.
    while (search.ExcludeExocyclicDoubleBonds()) {
      search.PruneCandidates();
      search.FindRings(limit);
    }
  }
  search.ApplyMarks(replace);
  return true;
}

unsigned KxGetAromaticRingSizeLimit(const KxMolBase& mol, unsigned limit) {
  return RingSizeLimit(mol, limit, KxCountAtoms(mol, AtomInRing()));
}

bool KxIsDenseRingSystem(const KxMolBase& mol) {
  const unsigned ringAtoms = KxCountAtoms(mol, AtomInRing());
  if (ringAtoms == 0) return false;
  const double ratio = static_cast<double>(KxCountBonds(mol, BondInRing())) / ringAtoms;
  if (ratio >= 1.3) return true;
  if (ratio < 1.2) return false;

  // An overall ratio from 1.2 to 1.3 can hide a dense system. Cubane beside a benzene ring gives
  // 18 bonds on 14 atoms, about 1.29, while cubane alone has 12 on 8, or 1.5.
  std::vector<unsigned> atomSystem(mol.GetMaxAtomIdx());
  const unsigned systems = KxLabelRingSystems(mol, atomSystem.data());
  // With a single system the overall ratio was its own and has already fallen short.
  if (systems <= 1) return false;
  // Bonds outside rings keep 0, and the parts asked for below start at 1.
  std::vector<unsigned> bondSystem(mol.GetMaxBondIdx());
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
    if (b->IsInRing() && b->GetBgn() && b->GetBgn()->GetIdx() < atomSystem.size() &&
        b->GetIdx() < bondSystem.size())
      bondSystem[b->GetIdx()] = atomSystem[b->GetBgn()->GetIdx()];
  KxSystem::KxPartPredT<KxAtomBase> atomPart(atomSystem.data(), static_cast<unsigned>(atomSystem.size()), 0);
  KxSystem::KxPartPredT<KxBondBase> bondPart(bondSystem.data(), static_cast<unsigned>(bondSystem.size()), 0);
  for (unsigned i = 1; i <= systems; ++i) {
    atomPart.SetPart(static_cast<int32_t>(i));
    bondPart.SetPart(static_cast<int32_t>(i));
    const unsigned atoms = KxCountAtoms(mol, atomPart);
    if (atoms && static_cast<double>(KxCountBonds(mol, bondPart)) / atoms >= 1.3) return true;
  }
  return false;
}

bool KxIsGridShapedMolecule(const KxMolBase& mol) {
  if (mol.NumAtoms() <= 120) return false;
  unsigned corners = 0, edges = 0, inner = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms(KxIsHeavy())); it; ++it) {
    if (!it->IsCarbon()) return false;
    switch (it->GetHvyDegree()) {
      case 2: ++corners; break;
      case 3: ++edges; break;
      case 4: ++inner; break;
      default: return false;
    }
  }
  if (corners != 4) return false;
  // In a square grid the edge atoms split evenly over four sides: 12 by 12 has 40, so side is 10
  // and x is 100, equal to the inner atoms. The margin admits 10 by 14 (100 against 96) but not 8
  // by 18 (121 against 96).
  const unsigned side = edges / 4;
  const double x = static_cast<double>(side * side);
  return 0.9 * inner <= x && x <= 1.1 * inner;
}

bool KxSkipSubSearchForGridRing(const KxMolBase& target, const KxMolBase& query) {
  if (!KxIsGridShapedMolecule(target)) return false;
  // The labels themselves are not used; only the number of ring systems matters.
  std::vector<unsigned> labels(query.GetMaxAtomIdx());
  if (KxLabelRingSystems(query, labels.data()) == 0) return false;
  KxSystem::KxWarning("Skipping subsearch for ring in 2D grid shaped molecule");
  return true;
}

}  // namespace KxChem
