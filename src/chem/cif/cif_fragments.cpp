#include "chem/cif/cif_fragments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// Beyond this many angstroms from the origin the fragments are all tried, as they always were:
// the grid's fractional coordinates would lose the precision it relies on.
constexpr double kGridCoordBound = 1e6;

// The fragments' atoms in a grid over the unit cell, by fractional coordinates wrapped into the
// cell, with cells no narrower along each axis than the longest bond the join looks for spans
// there: a fragment atom that some lattice translation brings within bonding distance of an
// atom then lies in one of the 27 cells around that atom's cell. A fragment with no atom there
// has no translation that bonds, so the join tries only the others, and reading a crystal of
// many small molecules no longer tries every pair of them.
class FragmentGrid {
 public:
  // False, and the grid unusable, when M is not upper triangular with a positive diagonal (the
  // join then fails as it always did) or an atom lies too far out.
  bool Build(const std::vector<Cloud>& clouds, const std::vector<double>& m, double bond) {
    if (m.size() != 9 || !(m[0] > 0) || !(m[4] > 0) || !(m[8] > 0) || m[3] != 0 || m[6] != 0 || m[7] != 0)
      return false;
    // The inverse of the upper-triangular M, row by row.
    m_inverse = {1 / m[0], -m[1] / (m[0] * m[4]), (m[1] * m[5] - m[2] * m[4]) / (m[0] * m[4] * m[8]),
                 0, 1 / m[4], -m[5] / (m[4] * m[8]),
                 0, 0, 1 / m[8]};
    for (int i = 0; i < 3; ++i) {
      const double* row = &m_inverse[3 * i];
      // A bond's largest fractional extent along the axis, widened for rounding.
      const double reach = bond * std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]) * (1 + 1e-6) + 1e-9;
      if (!std::isfinite(reach)) return false;
      m_cells[i] = reach >= 1.0 / 3 ? 1 : static_cast<int>(std::min(64.0, std::floor(1 / reach)));
    }
    std::vector<std::pair<uint32_t, uint32_t>> placed;  // (cell, fragment)
    for (size_t f = 0; f < clouds.size(); ++f)
      for (const KxVec3& p : clouds[f].xyz) {
        int cell[3];
        if (!CellOf(p, cell)) return false;
        placed.emplace_back(Index(cell[0], cell[1], cell[2]), static_cast<uint32_t>(f));
      }
    std::sort(placed.begin(), placed.end());
    placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
    m_start.assign(size_t(m_cells[0]) * m_cells[1] * m_cells[2] + 1, 0);
    for (const auto& entry : placed) ++m_start[entry.first + 1];
    for (size_t c = 1; c < m_start.size(); ++c) m_start[c] += m_start[c - 1];
    m_members.resize(placed.size());
    for (size_t k = 0; k < placed.size(); ++k) m_members[k] = placed[k].second;
    m_stamp.assign(clouds.size(), 0);
    return true;
  }

  // The open fragments with an atom in a cell around one of the cloud's atoms, ascending; false
  // when an atom of the cloud lies too far out for the grid.
  bool Near(const Cloud& cloud, const std::vector<char>& open, std::vector<size_t>& out) {
    out.clear();
    ++m_generation;
    for (const KxVec3& p : cloud.xyz) {
      int cell[3];
      if (!CellOf(p, cell)) return false;
      int from[3], to[3];
      for (int i = 0; i < 3; ++i) {
        from[i] = m_cells[i] < 3 ? 0 : cell[i] - 1;
        to[i] = m_cells[i] < 3 ? m_cells[i] - 1 : cell[i] + 1;
      }
      for (int x = from[0]; x <= to[0]; ++x)
        for (int y = from[1]; y <= to[1]; ++y)
          for (int z = from[2]; z <= to[2]; ++z) {
            const uint32_t c = Index(Wrap(x, 0), Wrap(y, 1), Wrap(z, 2));
            for (uint32_t k = m_start[c]; k < m_start[c + 1]; ++k) {
              const uint32_t f = m_members[k];
              if (m_stamp[f] == m_generation || !open[f]) continue;
              m_stamp[f] = m_generation;
              out.push_back(f);
            }
          }
    }
    std::sort(out.begin(), out.end());
    return true;
  }

 private:
  bool CellOf(const KxVec3& p, int* cell) const {
    for (int i = 0; i < 3; ++i)
      if (!(std::fabs(p[i]) <= kGridCoordBound)) return false;
    for (int i = 0; i < 3; ++i) {
      const double* row = &m_inverse[3 * i];
      double f = row[0] * p[0] + row[1] * p[1] + row[2] * p[2];
      f -= std::floor(f);
      cell[i] = std::min(m_cells[i] - 1, std::max(0, static_cast<int>(f * m_cells[i])));
    }
    return true;
  }
  int Wrap(int c, int axis) const { return (c + m_cells[axis]) % m_cells[axis]; }
  uint32_t Index(int x, int y, int z) const {
    return static_cast<uint32_t>((x * m_cells[1] + y) * m_cells[2] + z);
  }

  std::array<double, 9> m_inverse{};
  int m_cells[3] = {1, 1, 1};
  std::vector<uint32_t> m_start, m_members;  // fragments by cell, each once
  std::vector<uint32_t> m_stamp;
  uint32_t m_generation = 0;
};

// Joins the open fragments onto w, a pass over them in order starting over after every join,
// until a pass joins nothing; a join closes its fragment. With a grid a pass tries only the
// fragments near w, the only ones that can join.
bool JoinFragments(MolPtr& w, const std::vector<const KxMolBase*>& fragments, const std::vector<Cloud>& clouds,
                   std::vector<char>& open, size_t& openCount, FragmentGrid* grid, const std::vector<double>& m) {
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
      if (!TryJoin(*w, centralCloud, *fragments[f], clouds[f], m, joined, combined)) {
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
  std::vector<char> open(fragments.size(), 1);
  size_t openCount = fragments.size();
  FragmentGrid grid;
  const bool gridded = grid.Build(clouds, m, LongestBond(clouds, KxGetMaxCovalentRadius(central)));
  if (!JoinFragments(w, pointers, clouds, open, openCount, gridded ? &grid : nullptr, m)) return false;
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
  FragmentGrid grid;
  const bool gridded = grid.Build(clouds, m, LongestBond(clouds, 0));
  // Each molecule grows from the first fragment still open; a last fragment left alone is kept
  // as it is.
  std::vector<char> open(count, 1);
  size_t openCount = count;
  std::vector<MolPtr> results;
  for (size_t central = 0;;) {
    while (!open[central]) ++central;
    open[central] = 0;
    --openCount;
    MolPtr w = CopyOf(*fragments[central]);
    if (!JoinFragments(w, pointers, clouds, open, openCount, gridded ? &grid : nullptr, m)) return false;
    results.push_back(std::move(w));
    if (openCount == 0) break;
    if (openCount == 1) {
      while (!open[central]) ++central;
      results.push_back(std::move(fragments[central]));
      break;
    }
  }
  mol.Clear();
  for (const MolPtr& r : results) KxAddMols(mol, *r);
  return !results.empty();
}

}  // namespace KxChem
