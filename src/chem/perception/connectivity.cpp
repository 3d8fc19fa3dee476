#include "chem/perception/connectivity.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "chem/model/elements.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/connectivity_cleanup.h"
#include "chem/perception/link_bonds.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "platform/merge_sort.h"
#include "system/base_data.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using KxSystem::KxIter;

struct WorkRecord {
  KxAtomBase* atom;
  float x, y, z;
  float radius;
  // Looked up once: nothing here changes an atom's data, and the bonds made here carry no
  // component-table bond mark. A null residue is fetched at each test, for its data-type warning.
  const KxResidue* residue;
  bool specBondHydrogen;
};

// The atom's residue record when it holds one of the right type.
const KxResidue* StoredResidue(const KxAtomBase& atom) {
  const KxSystem::KxBaseData* entry = atom.FindEntry(KxTagResidue);
  if (!entry || entry->GetType() != KxSystem::KxTypeId<KxResidue>()) return nullptr;
  return &static_cast<const KxSystem::KxBaseDataT<KxResidue>*>(entry)->GetValue();
}

const KxResidue& Residue(const WorkRecord& r) { return r.residue ? *r.residue : KxAtomGetResidue(*r.atom); }

constexpr double kMaxPairDist2 = 19.63;
constexpr double kMinPairDist2 = 0.16;
constexpr double kTolerance = 0.45;
constexpr double kSweepMargin = 2.44;
constexpr double kInverseCell = 0.22573363431151244;  // 1 / 4.43 A

bool HasSpecBondHydrogen(const KxAtomBase& atom) {
  if (atom.GetAtomicNum() != 1) return false;
  const unsigned tag = KxMMCIFSpecBondFlagTag();
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it)
    if ((*it)->HasData(tag)) return true;
  return false;
}

// Residue indexes of BR, CL, EOH, HOH, IOD, MOH, PER, PO4 and SO4: ions and small solvent
// molecules that are never bonded to another residue.
bool IsIsolatedResidueIndex(unsigned index) {
  switch (index) {
    case 100: case 101: case 109: case 113: case 114: case 115: case 119: case 121: case 123:
      return true;
    default:
      return false;
  }
}

bool HasIsolatedResiduePrefix(const std::string& name) {
  static const char* const kPrefixes[] = {" OH", "ACY", "AZI", "HEX", "OCT", "PER", "TRD", "UND"};
  if (name.empty()) return false;
  for (const char* prefix : kPrefixes)
    if (prefix[0] == name[0] && std::strncmp(prefix, name.c_str(), 3) == 0) return true;
  return false;
}

bool IsDisulfidePair(const KxAtomBase& a, const KxResidue& ra, const KxAtomBase& b,
                     const KxResidue& rb) {
  static const unsigned cys = KxGetResidueIndex("CYS");
  static const unsigned sg = KxGetPDBAtomIndex(" SG ");
  return KxGetResidueIndex(ra) == cys && KxGetResidueIndex(rb) == cys &&
         KxGetPDBAtomIndex(a.GetName()) == sg && KxGetPDBAtomIndex(b.GetName()) == sg;
}

// The distance rules that do not depend on the radii: true when no atom at (x, y, z) can pair.
bool OutOfReachAtAnyRadius(const WorkRecord& A, float x, float y, float z) {
  const double dx = double(A.x) - double(x);
  double d2 = dx * dx;
  if (d2 > kMaxPairDist2) return true;
  const double dy = double(A.y) - double(y);
  d2 += dy * dy;
  if (d2 > kMaxPairDist2) return true;
  const double dz = double(A.z) - double(z);
  d2 += dz * dz;
  return d2 > kMaxPairDist2 || d2 < kMinPairDist2;
}

// The distance rules of the pair test.
bool InReach(const WorkRecord& A, float x, float y, float z, float radius) {
  const double dx = double(A.x) - double(x);
  double d2 = dx * dx;
  if (d2 > kMaxPairDist2) return false;
  const double dy = double(A.y) - double(y);
  d2 += dy * dy;
  if (d2 > kMaxPairDist2) return false;
  const double dz = double(A.z) - double(z);
  d2 += dz * dz;
  if (d2 > kMaxPairDist2) return false;
  if (d2 < kMinPairDist2) return false;
  const double limit = double(A.radius + radius) + kTolerance;
  return d2 <= limit * limit;
}

// Every rule before the residue rules only says no, so the cheap distance rules run first;
// the result is the same as in any other order.
bool PairTest(const WorkRecord& A, const WorkRecord& B, bool altLocAware) {
  if (!InReach(A, B.x, B.y, B.z, B.radius)) return false;
  if (A.atom->IsConnected(B.atom)) return false;
  if (A.specBondHydrogen || B.specBondHydrogen) return false;

  const KxResidue& ra = Residue(A);
  const KxResidue& rb = Residue(B);
  if (ra.GetModelNumber() != rb.GetModelNumber()) return false;
  if (ra.GetFragmentNumber() != rb.GetFragmentNumber() &&
      !IsDisulfidePair(*A.atom, ra, *B.atom, rb))
    return false;
  if (KxSameResidue(ra, rb)) {
    const char la = ra.GetAlternateLocation(), lb = rb.GetAlternateLocation();
    if (altLocAware && la != ' ' && lb != ' ') return la == lb;
    return true;
  }
  if (A.atom->IsMetal() || B.atom->IsMetal()) return false;
  if (IsIsolatedResidueIndex(KxGetResidueIndex(ra)) || IsIsolatedResidueIndex(KxGetResidueIndex(rb)))
    return false;
  if (HasIsolatedResiduePrefix(ra.GetName()) || HasIsolatedResiduePrefix(rb.GetName())) return false;
  return true;
}

void TryPair(KxMolBase& mol, const WorkRecord& a, const WorkRecord& b, bool altLocAware) {
  if (PairTest(a, b, altLocAware)) mol.NewBond(a.atom, b.atom, 1);
}

void AllPairs(KxMolBase& mol, std::vector<WorkRecord>& recs, bool altLocAware) {
  for (size_t i = 0; i < recs.size(); ++i)
    for (size_t j = i + 1; j < recs.size(); ++j) TryPair(mol, recs[i], recs[j], altLocAware);
}

int CompareZ(const void* a, const void* b) {
  const float za = static_cast<const WorkRecord*>(a)->z, zb = static_cast<const WorkRecord*>(b)->z;
  return za < zb ? -1 : (za > zb ? 1 : 0);
}

void ZSweep(KxMolBase& mol, std::vector<WorkRecord>& recs, bool altLocAware) {
  KxPlatform::KxMergeSort(recs.data(), recs.size(), sizeof(WorkRecord), CompareZ);
  for (size_t i = 0; i < recs.size(); ++i) {
    const double stop = double(recs[i].z + recs[i].radius) + kSweepMargin;
    for (size_t j = i + 1; j < recs.size(); ++j) {
      if (double(recs[j].z) > stop) break;
      TryPair(mol, recs[i], recs[j], altLocAware);
    }
  }
}

// Cell index on one axis, truncated toward zero; clamped so that huge coordinates stay in
// well-defined integer arithmetic (no real structure comes near the bound).
int64_t CellIndex(float v) {
  const double c = std::trunc(double(v) * kInverseCell);
  constexpr double kBound = 1e8;
  return int64_t(c > kBound ? kBound : (c < -kBound ? -kBound : c));
}

int32_t WrapKey(int64_t key) { return int32_t(uint32_t(uint64_t(key))); }

// The records of each key, in insertion order, with their positions at hand. Walking one
// backwards is walking the key's bucket chain from the most recent record and testing only
// the records of that key: the same pairs in the same order, whatever the number of buckets,
// without the records of other keys that share a bucket.
void SpatialHash(KxMolBase& mol, std::vector<WorkRecord>& recs, bool altLocAware) {
  // Records at one position that follow each other in a cell form a run: a run that fails the
  // radius-free distance rules is passed over whole, so many atoms at one point (placeholder
  // coordinates, generated files) cost one test per run, not one per pair.
  struct Stored {
    float x, y, z, radius;
    int32_t rec;
    int32_t runStart;
  };
  std::unordered_map<int32_t, std::vector<Stored>> cells;
  cells.reserve(recs.size());
  for (size_t i = 0; i < recs.size(); ++i) {
    const WorkRecord& cur = recs[i];
    const int64_t key = 239 * CellIndex(cur.x) + 137 * CellIndex(cur.y) + 13 * CellIndex(cur.z);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const auto found = cells.find(WrapKey(key + 239 * dx + 137 * dy + 13 * dz));
          if (found == cells.end()) continue;
          const std::vector<Stored>& stored = found->second;
          for (int64_t k = int64_t(stored.size()) - 1; k >= 0;) {
            const Stored& s = stored[size_t(k)];
            if (OutOfReachAtAnyRadius(cur, s.x, s.y, s.z)) {
              k = int64_t(s.runStart) - 1;
              continue;
            }
            if (InReach(cur, s.x, s.y, s.z, s.radius)) TryPair(mol, cur, recs[s.rec], altLocAware);
            --k;
          }
        }
    std::vector<Stored>& own = cells[WrapKey(key)];
    const bool continuesRun = !own.empty() && own.back().x == cur.x && own.back().y == cur.y &&
                              own.back().z == cur.z;
    const int32_t start = continuesRun ? own.back().runStart : int32_t(own.size());
    own.push_back({cur.x, cur.y, cur.z, cur.radius, int32_t(i), start});
  }
}

}  // namespace

void KxDetermineConnectivity(KxMolBase& mol, bool altLocAware) {
  KxDetermineConnectivity(mol, altLocAware, KxConnectivityStrategy::ByAtomCount);
}

void KxDetermineConnectivity(KxMolBase& mol, bool altLocAware, KxConnectivityStrategy strategy) {
  if (mol.NumAtoms() == 0) return;
  if (mol.GetDimension() != 3) {
    KxSystem::KxWarning("%s requires 3D coordinates!", "KxDetermineConnectivity()");
    return;
  }
  std::vector<WorkRecord> recs;
  recs.reserve(mol.NumAtoms());
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const double radius = KxGetCovalentRadius((*it)->GetAtomicNum());
    if (radius <= 0) continue;
    float xyz[3] = {0, 0, 0};
    mol.GetAtomCoords(*it, xyz);
    // An atom without a finite position has no distance to anything.
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) continue;
    recs.push_back({*it, xyz[0], xyz[1], xyz[2], float(radius), StoredResidue(**it), HasSpecBondHydrogen(**it)});
  }
  const size_t n = recs.size();
  if (strategy == KxConnectivityStrategy::ByAtomCount)
    strategy = n <= 12 ? KxConnectivityStrategy::AllPairs
                       : (n <= 100 ? KxConnectivityStrategy::ZSweep : KxConnectivityStrategy::SpatialHash);
  if (n >= 2) {
    switch (strategy) {
      case KxConnectivityStrategy::AllPairs: AllPairs(mol, recs, altLocAware); break;
      case KxConnectivityStrategy::ZSweep: ZSweep(mol, recs, altLocAware); break;
      default: SpatialHash(mol, recs, altLocAware); break;
    }
  }
  KxBreakOverValentResidueBonds(mol);
  KxPruneHydrogenHalogenBonds(mol);
  KxFixIronSulfurBonds(mol);
}

}  // namespace KxChem
