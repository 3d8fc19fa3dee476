#include "chem/cif/cif_fragments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "chem/cif/cif_atom_site.h"
#include "chem/cif/cif_cell_grid.h"
#include "chem/model/elements.h"
#include "chem/model/group_list.h"
#include "chem/model/mol_factory.h"
#include "chem/model/model_tags.h"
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

// Pairs of central's atoms and the moved cloud's, its atoms at movedXyz.
void FindPairs(const Cloud& central, const Cloud& moved, const std::vector<KxVec3>& movedXyz, double cutoff,
               Pairs& pairs) {
  pairs.clear();
  for (size_t t = 0; t < moved.atoms.size(); ++t) {
    const KxVec3& p = movedXyz[t];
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

// Coordinates as a molecule of the fragments' kind holds them once set: a translated copy of a
// fragment is tried through them without being made.
class StoredCoords {
 public:
  explicit StoredCoords(MolPtr mol) : m_mol(std::move(mol)), m_atom(m_mol->NewAtom(0u)) {}

  KxVec3 operator()(const KxVec3& p) const {
    m_mol->SetAtomCoords(m_atom, p.data());
    KxVec3 out;
    m_mol->GetAtomCoords(m_atom, out.data());
    return out;
  }

 private:
  MolPtr m_mol;
  KxAtomBase* m_atom;
};

// One fragment against the central molecule: false when the translations cannot be listed.
// The clouds are made once per molecule, as the assembly tries each fragment against many
// centrals; only a translation that bonds makes the translated copy, which is joined.
bool TryJoin(const KxMolBase& central, const Cloud& centralCloud, const KxMolBase& fragment,
             const Cloud& fragmentCloud, const StoredCoords& stored, const std::vector<double>& m, bool& joined,
             MolPtr& combined) {
  joined = false;
  const double cutoff = centralCloud.maxRadius + fragmentCloud.maxRadius + 0.45;
  std::vector<KxLatticeTranslation> translations;
  if (!KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox(fragmentCloud.lower, fragmentCloud.upper,
                                                                   centralCloud.lower, centralCloud.upper, cutoff,
                                                                   m, translations)) {
    KxWarning("KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox failed!");
    return false;
  }
  std::vector<KxVec3> xyz(fragmentCloud.xyz.size());
  Pairs pairs;
  for (const KxLatticeTranslation& t : translations) {
    const KxVec3 shift = KxFracToCart(m, {double(t[0]), double(t[1]), double(t[2])});
    auto place = [&](size_t a) {
      const KxVec3& f = fragmentCloud.xyz[a];
      return KxVec3{f[0] + shift[0], f[1] + shift[1], f[2] + shift[2]};
    };
    for (size_t a = 0; a < xyz.size(); ++a) xyz[a] = stored(place(a));
    FindPairs(centralCloud, fragmentCloud, xyz, cutoff, pairs);
    if (pairs.empty()) continue;
    MolPtr moved = CopyOf(fragment);
    Cloud movedCloud = MakeCloud(*moved);
    for (size_t a = 0; a < movedCloud.atoms.size(); ++a) {
      const KxVec3 p = place(a);
      moved->SetAtomCoords(movedCloud.atoms[a], p.data());
      moved->GetAtomCoords(movedCloud.atoms[a], movedCloud.xyz[a].data());
    }
    FindPairs(centralCloud, movedCloud, movedCloud.xyz, cutoff, pairs);
    combined = NewMol();
    KxCombineMolsWithBonds(*combined, central, *moved, pairs);
    joined = true;
    break;
  }
  return true;
}

// The fragments' atoms in a grid over the unit cell, with cells no narrower than the longest
// bond the join looks for: a fragment atom that some lattice translation brings within bonding
// distance of an atom lies in one of the cells around that atom's cell. A fragment with no atom
// there has no translation that bonds, so the join tries only the others, and reading a crystal
// of many small molecules no longer tries every pair of them. Coordinates beyond the grid's
// bound leave the fragments all tried, as they always were.
class FragmentGrid {
 public:
  // False, and the grid unusable, when M is not upper triangular with a positive diagonal (the
  // join then fails as it always did) or an atom lies too far out.
  bool Build(const std::vector<Cloud>& clouds, const std::vector<double>& m, double bond) {
    size_t atoms = 0;
    for (const Cloud& c : clouds) atoms += c.xyz.size();
    if (!m_grid.Init(m, bond, atoms)) return false;
    std::vector<std::pair<uint32_t, uint32_t>> placed;  // (cell, fragment)
    for (size_t f = 0; f < clouds.size(); ++f)
      for (const KxVec3& p : clouds[f].xyz) {
        uint32_t cell;
        if (!CellOf(p, cell)) return false;
        placed.emplace_back(cell, static_cast<uint32_t>(f));
      }
    m_grid.Fill(placed);
    m_stamp.assign(clouds.size(), 0);
    return true;
  }

  // The open fragments with an atom in a cell around one of the cloud's atoms, ascending; false
  // when an atom of the cloud lies too far out for the grid.
  bool Near(const Cloud& cloud, const std::vector<char>& open, std::vector<size_t>& out) {
    out.clear();
    ++m_generation;
    for (const KxVec3& p : cloud.xyz) {
      uint32_t cell;
      if (!CellOf(p, cell)) return false;
      m_grid.ForNear(cell, [&](uint32_t f) {
        if (m_stamp[f] == m_generation || !open[f]) return;
        m_stamp[f] = m_generation;
        out.push_back(f);
      });
    }
    std::sort(out.begin(), out.end());
    return true;
  }

 private:
  // Cartesian coordinates are bounded too: far out, M^-1 p may cancel to a fractional value
  // that looks precise but is not.
  bool CellOf(const KxVec3& p, uint32_t& cell) const {
    for (int i = 0; i < 3; ++i)
      if (!(std::fabs(p[i]) <= KxCifCellGrid::kCoordBound)) return false;
    return m_grid.CellOf(m_grid.ToFrac(p), cell);
  }

  KxCifCellGrid m_grid;
  std::vector<uint32_t> m_stamp;
  uint32_t m_generation = 0;
};

// Joins the open fragments onto w, a pass over them in order starting over after every join,
// until a pass joins nothing; a join closes its fragment. With a grid a pass tries only the
// fragments near w, the only ones that can join.
bool JoinFragments(MolPtr& w, const std::vector<const KxMolBase*>& fragments, const std::vector<Cloud>& clouds,
                   std::vector<char>& open, size_t& openCount, FragmentGrid* grid,
                   const std::function<const StoredCoords&(size_t)>& storedFor, const std::vector<double>& m) {
  std::vector<size_t> tries;
  while (openCount > 0) {
    const Cloud centralCloud = MakeCloud(*w);
    if (!grid || !grid->Near(centralCloud, open, tries)) {
      tries.clear();
      for (size_t f = 0; f < open.size(); ++f)
        if (open[f]) tries.push_back(f);
    }
    bool joinedOne = false;
    for (size_t f : tries) {
      bool joined = false;
      MolPtr combined;
      if (!TryJoin(*w, centralCloud, *fragments[f], clouds[f], storedFor(f), m, joined, combined)) {
        KxWarning("GetCombinedMolFromCentralMolAndMolToBeTranslated failed!");
        KxWarning("GetCombinedMolFromCentralMolAndOneFragmentFromVecOfFragmentMols failed!");
        return false;
      }
      if (!joined) continue;
      w = std::move(combined);
      open[f] = 0;
      --openCount;
      joinedOne = true;
      break;
    }
    if (!joinedOne) break;
  }
  return true;
}

bool HasStereoOrGroups(const KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if ((*it)->HasStereoSpecified(KxStereoAny)) return true;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it)
    if ((*it)->HasStereoSpecified(KxStereoAny)) return true;
  return static_cast<bool>(KxIter<KxGroupBase>(mol.GetGroups()));
}

// The count components of mol (labels by atom index, 1 to count), each made as KxSubsetMol
// makes it from mol, in one pass over mol rather than one per component. Stereo and groups, which
// the reader's molecules do not carry, take KxSubsetMol itself.
std::vector<MolPtr> SplitComponents(const KxMolBase& mol, const std::vector<unsigned>& labels, unsigned count) {
  std::vector<MolPtr> parts;
  parts.reserve(count);
  if (HasStereoOrGroups(mol)) {
    KxSystem::KxPartPredT<KxAtomBase> part(labels.data(), static_cast<unsigned>(labels.size()), 1);
    for (unsigned c = 1; c <= count; ++c) {
      part.SetPart(static_cast<std::int32_t>(c));
      parts.push_back(NewMol());
      KxSubsetMol(*parts.back(), mol, part);
    }
    return parts;
  }
  for (unsigned c = 0; c < count; ++c) {
    parts.push_back(NewMol());
    KxMolBase& part = *parts.back();
    part.Clear();
    static_cast<KxBase&>(part) = mol;
    part.SetTitle(mol.GetTitle());
    part.SetRxn(mol.IsRxn());
    part.SetDimension(mol.GetDimension());
  }
  auto partOf = [&](const KxAtomBase* atom) -> KxMolBase& { return *parts[labels[atom->GetIdx()] - 1]; };
  std::vector<KxAtomBase*> atomMap(mol.GetMaxAtomIdx(), nullptr);
  std::vector<KxBondBase*> bondMap(mol.GetMaxBondIdx(), nullptr);
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    atoms.push_back(*it);
    atomMap[(*it)->GetIdx()] = partOf(*it).NewAtom(**it);
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    KxBondBase* copy = partOf((*it)->GetBgn()).NewBond(nullptr, nullptr, 0);
    copy->Copy(**it);
    bondMap[(*it)->GetIdx()] = copy;
  }
  for (KxAtomBase* a : atoms)
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      KxBondBase* copy = bondMap[(*b)->GetIdx()];
      if (!copy->GetBgn() && (*b)->GetBgn() == a)
        copy->SetBgn(atomMap[a->GetIdx()]);
      else if (!copy->GetEnd() && (*b)->GetEnd() == a)
        copy->SetEnd(atomMap[a->GetIdx()]);
    }
  // Coordinates pass through single precision, as KxSubsetMol copies them.
  std::vector<float> from(3 * std::size_t(mol.GetMaxAtomIdx()), 0.0f);
  if (!from.empty()) mol.GetCoords(from.data());
  std::vector<std::vector<float>> to(count);
  for (unsigned c = 0; c < count; ++c) to[c].assign(3 * std::size_t(parts[c]->GetMaxAtomIdx()), 0.0f);
  for (KxAtomBase* a : atoms)
    std::copy_n(&from[3 * std::size_t(a->GetIdx())], 3,
                &to[labels[a->GetIdx()] - 1][3 * std::size_t(atomMap[a->GetIdx()]->GetIdx())]);
  for (unsigned c = 0; c < count; ++c) {
    if (!to[c].empty()) parts[c]->SetCoords(to[c].data());
    parts[c]->ResetPerceived();
    KxCopyGroups(*parts[c], mol, atomMap.data(), bondMap.data());
  }
  return parts;
}

// The longest bond the join looks for between atoms of the clouds.
double LongestBond(const std::vector<Cloud>& clouds, double maxRadius) {
  for (const Cloud& c : clouds) maxRadius = std::max(maxRadius, c.maxRadius);
  return 2 * maxRadius + 0.45;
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
  const Cloud translatedCloud = MakeCloud(translated);
  FindPairs(centralCloud, translatedCloud, translatedCloud.xyz, cutoff, pairs);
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
  const StoredCoords stored(CopyOf(fragment));
  if (!TryJoin(central, MakeCloud(central), fragment, MakeCloud(fragment), stored, m, joined, made)) return false;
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
  std::vector<char> open(fragments.size(), 1);
  size_t openCount = fragments.size();
  FragmentGrid grid;
  const bool gridded = grid.Build(clouds, m, LongestBond(clouds, KxGetMaxCovalentRadius(central)));
  // Fragments of any kind: each tried through a copy of its own, made once.
  std::vector<std::unique_ptr<StoredCoords>> stored(fragments.size());
  auto storedFor = [&](size_t f) -> const StoredCoords& {
    if (!stored[f]) stored[f] = std::make_unique<StoredCoords>(CopyOf(*fragments[f]));
    return *stored[f];
  };
  if (!JoinFragments(w, pointers, clouds, open, openCount, gridded ? &grid : nullptr, storedFor, m)) return false;
  combined = KxGraphMol(*w);
  remaining.reserve(openCount);
  for (size_t i = 0; i < fragments.size(); ++i)
    if (open[i]) remaining.push_back(fragments[i]);
  return true;
}

bool KxAssembleCifFragments(KxMolBase& mol, const std::vector<double>& m) {
  std::vector<unsigned> labels(mol.GetMaxAtomIdx());
  const unsigned count = KxLabelComponents(mol, labels.data());
  if (count == 0) return false;
  if (count == 1) return true;
  std::vector<MolPtr> fragments = SplitComponents(mol, labels, count);
  std::vector<const KxMolBase*> pointers;
  std::vector<Cloud> clouds;
  pointers.reserve(count);
  clouds.reserve(count);
  for (const MolPtr& f : fragments) {
    pointers.push_back(f.get());
    clouds.push_back(MakeCloud(*f));
  }
  FragmentGrid grid;
  const bool gridded = grid.Build(clouds, m, LongestBond(clouds, 0));
  // The fragments are all of NewMol's kind, whose coordinates are stored alike.
  const StoredCoords stored(NewMol());
  auto storedFor = [&stored](size_t) -> const StoredCoords& { return stored; };
  // Each molecule grows from the first fragment still open; a last fragment left alone is kept
  // as it is.
  std::vector<char> open(count, 1);
  size_t openCount = count;
  std::vector<MolPtr> results;
  for (size_t central = 0;;) {
    while (!open[central]) ++central;
    open[central] = 0;
    --openCount;
    // The central fragment is not tried again, so it grows in place rather than as a copy.
    MolPtr w = std::move(fragments[central]);
    if (!JoinFragments(w, pointers, clouds, open, openCount, gridded ? &grid : nullptr, storedFor, m)) return false;
    results.push_back(std::move(w));
    if (openCount == 0) break;
    if (openCount == 1) {
      while (!open[central]) ++central;
      results.push_back(std::move(fragments[central]));
      break;
    }
  }
  mol.Clear();
  // The titles joined as KxAddMols joins them, once: one at a time, a crystal of many molecules
  // copied the growing title for each.
  std::string title = mol.GetTitle();
  for (const MolPtr& r : results) {
    KxAddMols(mol, *r, static_cast<const char*>(nullptr));
    const std::string& add = r->GetTitle();
    if (!title.empty() || !add.empty()) (title += '_') += add;
  }
  mol.SetTitle(title);
  return !results.empty();
}

}  // namespace KxChem
