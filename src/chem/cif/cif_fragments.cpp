#include "chem/cif/cif_fragments.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "chem/cif/cif_atom_site.h"
#include "chem/model/elements.h"
#include "chem/model/mol_factory.h"
#include "chem/model/mol_merge.h"
#include "chem/model/subset_mol.h"
#include "chem/perception/components.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/part_predicate.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;
using KxSystem::KxWarning;
using MolPtr = std::unique_ptr<KxMolBase>;
using Pairs = std::vector<std::pair<unsigned, unsigned>>;

MolPtr NewMol() { return MolPtr(KxCreateMol(1)); }
MolPtr CopyOf(const KxMolBase& mol) { return MolPtr(mol.CreateMolCopy()); }

double Radius(const KxAtomBase& atom) { return KxGetCovalentRadius(atom.GetAtomicNum()); }

// A molecule's atoms as the join reads them, taken once per molecule.
struct Cloud {
  std::vector<KxAtomBase*> atoms;
  std::vector<KxVec3> xyz;
  std::vector<double> radius;
  std::vector<double> lower, upper;
  double maxRadius = 0;
};

Cloud MakeCloud(const KxMolBase& mol) {
  Cloud c;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxVec3 p;
    mol.GetAtomCoords(*it, p.data());
    c.atoms.push_back(*it);
    c.xyz.push_back(p);
    c.radius.push_back(Radius(**it));
  }
  KxGetMolBoundingBox(mol, c.lower, c.upper);
  c.maxRadius = KxGetMaxCovalentRadius(mol);
  return c;
}

void FindPairs(const Cloud& central, const Cloud& moved, double cutoff, Pairs& pairs) {
  pairs.clear();
  for (size_t t = 0; t < moved.atoms.size(); ++t) {
    const KxVec3& p = moved.xyz[t];
    bool inside = true;
    for (int k = 0; k < 3; ++k)
      inside = inside && p[k] >= central.lower[k] - cutoff && p[k] <= central.upper[k] + cutoff;
    if (!inside) continue;
    for (size_t w = 0; w < central.atoms.size(); ++w) {
      const KxVec3& q = central.xyz[w];
      const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
      const double limit = central.radius[w] + moved.radius[t] + 0.45;
      if (dx * dx + dy * dy + dz * dz <= limit * limit)
        pairs.emplace_back(central.atoms[w]->GetIdx(), moved.atoms[t]->GetIdx());
    }
  }
}

// Moves the atoms of the scratch copy to the fragment's coordinates plus the shift, exactly as
// a fresh translated copy would hold them, and reads them back.
void PlaceCopy(KxMolBase& copy, Cloud& copyCloud, const Cloud& fragment, const KxVec3& shift) {
  for (size_t a = 0; a < copyCloud.atoms.size(); ++a) {
    const KxVec3 p = {fragment.xyz[a][0] + shift[0], fragment.xyz[a][1] + shift[1], fragment.xyz[a][2] + shift[2]};
    copy.SetAtomCoords(copyCloud.atoms[a], p.data());
    copy.GetAtomCoords(copyCloud.atoms[a], copyCloud.xyz[a].data());
  }
}

// One fragment against the central molecule: false when the translations cannot be listed.
// The clouds are made once per molecule, as the assembly tries every pair of fragments.
bool TryJoin(const KxMolBase& central, const Cloud& centralCloud, const KxMolBase& fragment,
             const Cloud& fragmentCloud, const std::vector<double>& m, bool& joined, MolPtr& combined) {
  joined = false;
  const double cutoff = centralCloud.maxRadius + fragmentCloud.maxRadius + 0.45;
  std::vector<KxLatticeTranslation> translations;
  if (!KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox(fragmentCloud.lower, fragmentCloud.upper,
                                                                   centralCloud.lower, centralCloud.upper, cutoff,
                                                                   m, translations)) {
    KxWarning("KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox failed!");
    return false;
  }
  if (translations.empty()) return true;
  MolPtr moved = CopyOf(fragment);
  Cloud movedCloud = MakeCloud(*moved);
  Pairs pairs;
  for (const KxLatticeTranslation& t : translations) {
    const KxVec3 shift = KxFracToCart(m, {double(t[0]), double(t[1]), double(t[2])});
    PlaceCopy(*moved, movedCloud, fragmentCloud, shift);
    FindPairs(centralCloud, movedCloud, cutoff, pairs);
    if (pairs.empty()) continue;
    combined = NewMol();
    KxCombineMolsWithBonds(*combined, central, *moved, pairs);
    joined = true;
    break;
  }
  return true;
}

// Joins the pending fragments onto w, a pass starting over after every join, until a pass
// joins nothing; pending ends as the fragments that never joined.
bool JoinFragments(MolPtr& w, const std::vector<const KxMolBase*>& fragments, const std::vector<Cloud>& clouds,
                   std::vector<size_t>& pending, const std::vector<double>& m) {
  while (!pending.empty()) {
    const Cloud centralCloud = MakeCloud(*w);
    std::vector<size_t> remaining;
    bool joinedOne = false;
    for (size_t p = 0; p < pending.size(); ++p) {
      bool joined = false;
      MolPtr combined;
      if (!TryJoin(*w, centralCloud, *fragments[pending[p]], clouds[pending[p]], m, joined, combined)) {
        KxWarning("GetCombinedMolFromCentralMolAndMolToBeTranslated failed!");
        KxWarning("GetCombinedMolFromCentralMolAndOneFragmentFromVecOfFragmentMols failed!");
        return false;
      }
      if (!joined) {
        remaining.push_back(pending[p]);
        continue;
      }
      remaining.insert(remaining.end(), pending.begin() + static_cast<std::ptrdiff_t>(p) + 1, pending.end());
      w = std::move(combined);
      joinedOne = true;
      break;
    }
    pending = std::move(remaining);
    if (!joinedOne) break;
  }
  return true;
}

std::vector<size_t> AllIndices(size_t n) {
  std::vector<size_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = i;
  return out;
}

}  // namespace

void KxGetMolBoundingBox(const KxMolBase& mol, std::vector<double>& lower, std::vector<double>& upper) {
  lower.assign(3, std::numeric_limits<double>::max());
  upper.assign(3, std::numeric_limits<double>::lowest());
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    double p[3];
    mol.GetAtomCoords(*it, p);
    for (int k = 0; k < 3; ++k) {
      lower[k] = std::min(lower[k], p[k]);
      upper[k] = std::max(upper[k], p[k]);
    }
  }
}

double KxGetMaxCovalentRadius(const KxMolBase& mol) {
  double best = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) best = std::max(best, Radius(**it));
  return best;
}

void KxTranslateMolCopy(KxMolBase& target, const KxMolBase& source, const KxLatticeTranslation& translation,
                        const std::vector<double>& m) {
  target.Copy(source);
  const KxVec3 shift = KxFracToCart(m, {double(translation[0]), double(translation[1]), double(translation[2])});
  for (KxIter<KxAtomBase> it(target.GetAtoms()); it; ++it) {
    double p[3];
    target.GetAtomCoords(*it, p);
    for (int k = 0; k < 3; ++k) p[k] += shift[k];
    target.SetAtomCoords(*it, p);
  }
}

std::vector<std::pair<unsigned, unsigned>> KxFindBondsToTranslatedMol(const KxMolBase& central,
                                                                      const KxMolBase& translated,
                                                                      const std::vector<double>& lower,
                                                                      const std::vector<double>& upper,
                                                                      double cutoff) {
  Cloud centralCloud = MakeCloud(central);
  if (lower.size() == 3 && upper.size() == 3) {
    centralCloud.lower = lower;
    centralCloud.upper = upper;
  }
  Pairs pairs;
  FindPairs(centralCloud, MakeCloud(translated), cutoff, pairs);
  return pairs;
}

void KxCombineMolsWithBonds(KxMolBase& target, const KxMolBase& central, const KxMolBase& translated,
                            const std::vector<std::pair<unsigned, unsigned>>& pairs) {
  target.Clear();
  target.SetDimension(3);
  target.SetTitle(central.GetTitle());
  auto addAtoms = [&target](const KxMolBase& src) {
    std::vector<KxAtomBase*> made(src.GetMaxAtomIdx(), nullptr);
    for (KxIter<KxAtomBase> it(src.GetAtoms()); it; ++it) {
      KxAtomBase* atom = target.NewAtom((*it)->GetAtomicNum());
      atom->SetName((*it)->GetName());
      double p[3];
      src.GetAtomCoords(*it, p);
      target.SetAtomCoords(atom, p);
      made[(*it)->GetIdx()] = atom;
    }
    return made;
  };
  auto bond = [&target](KxAtomBase* a, KxAtomBase* b) {
    if (!a || !b) return;
    KxBondBase* made = target.NewBond(a, b, 1);
    made->SetIntType(1);
    made->SetType("1");
  };
  auto atomOf = [](const std::vector<KxAtomBase*>& made, unsigned idx) {
    return idx < made.size() ? made[idx] : nullptr;
  };
  const std::vector<KxAtomBase*> fromCentral = addAtoms(central);
  const std::vector<KxAtomBase*> fromTranslated = addAtoms(translated);
  for (KxIter<KxBondBase> it(central.GetBonds()); it; ++it)
    bond(atomOf(fromCentral, (*it)->GetBgnIdx()), atomOf(fromCentral, (*it)->GetEndIdx()));
  for (const auto& [w, t] : pairs) bond(atomOf(fromCentral, w), atomOf(fromTranslated, t));
  for (KxIter<KxBondBase> it(translated.GetBonds()); it; ++it)
    bond(atomOf(fromTranslated, (*it)->GetBgnIdx()), atomOf(fromTranslated, (*it)->GetEndIdx()));
}

bool GetCombinedMolFromCentralMolAndMolToBeTranslated(bool& joined, KxGraphMol& combined, const KxMolBase& central,
                                                      const KxMolBase& fragment, const std::vector<double>& m) {
  joined = false;
  combined->Clear();
  MolPtr made;
  if (!TryJoin(central, MakeCloud(central), fragment, MakeCloud(fragment), m, joined, made)) return false;
  if (joined) combined->Copy(*made);
  return true;
}

bool GetCombinedMolFromCentralMolAndOneFragmentFromVecOfFragmentMols(KxGraphMol& combined,
                                                                     std::vector<KxGraphMol>& remaining,
                                                                     const KxMolBase& central,
                                                                     const std::vector<KxGraphMol>& fragments,
                                                                     const std::vector<double>& m) {
  combined->Clear();
  remaining.clear();
  MolPtr w = CopyOf(central);
  std::vector<const KxMolBase*> pointers;
  std::vector<Cloud> clouds;
  for (const KxGraphMol& f : fragments) {
    pointers.push_back(f.Get());
    clouds.push_back(MakeCloud(*f));
  }
  std::vector<size_t> pending = AllIndices(fragments.size());
  if (!JoinFragments(w, pointers, clouds, pending, m)) return false;
  combined = KxGraphMol(*w);
  remaining.reserve(pending.size());
  for (size_t i : pending) remaining.push_back(fragments[i]);
  return true;
}

bool KxAssembleCifFragments(KxMolBase& mol, const std::vector<double>& m) {
  std::vector<unsigned> labels(mol.GetMaxAtomIdx());
  const unsigned count = KxLabelComponents(mol, labels.data());
  if (count == 0) return false;
  if (count == 1) return true;
  std::vector<MolPtr> fragments;
  std::vector<const KxMolBase*> pointers;
  std::vector<Cloud> clouds;
  KxSystem::KxPartPredT<KxAtomBase> part(labels.data(), static_cast<unsigned>(labels.size()), 1);
  for (unsigned c = 1; c <= count; ++c) {
    part.SetPart(static_cast<std::int32_t>(c));
    fragments.push_back(NewMol());
    KxSubsetMol(*fragments.back(), mol, part);
    pointers.push_back(fragments.back().get());
    clouds.push_back(MakeCloud(*fragments.back()));
  }
  std::vector<MolPtr> results;
  size_t central = 0;
  std::vector<size_t> rest = AllIndices(count);
  rest.erase(rest.begin());
  for (;;) {
    MolPtr w = CopyOf(*fragments[central]);
    if (!JoinFragments(w, pointers, clouds, rest, m)) return false;
    results.push_back(std::move(w));
    if (rest.empty()) break;
    if (rest.size() == 1) {
      results.push_back(std::move(fragments[rest.front()]));
      break;
    }
    central = rest.front();
    rest.erase(rest.begin());
  }
  mol.Clear();
  for (const MolPtr& r : results) KxAddMols(mol, *r);
  return !results.empty();
}

}  // namespace KxChem
