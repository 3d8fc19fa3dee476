/*
 * Finds pairs of atoms closer than a distance by comparing all pairs, by sweeping along z or by
 * hashing atoms into cells as wide as the distance. Which one runs by default depends on the atom
 * count, and it also fixes the order of the pairs. The hash serves single points, atoms and other
 * molecules as well, by searching the 27 cells around a position. Coordinates are addressed by
 * atom index, not by position in the atom list.
 */
#include "chem/perception/nearest_nbrs.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "chem/model/mol_base.h"
#include "platform/merge_sort.h"
#include "system/cache_iters.h"
#include "system/empty_iter.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using KxSystem::KxIter;
using KxSystem::KxIterBase;

// Squared distance below the limit, leaving early on x and then x and y.
bool Closer(const float* a, const float* b, double limit2, double& d2) {
  // The limit is exclusive, and d2 is the full squared distance only when the result is true. A
  // coordinate that is not a number fails the last comparison.
  const double dx = double(a[0]) - b[0];
  d2 = dx * dx;
  if (d2 >= limit2) return false;
  const double dy = double(a[1]) - b[1];
  d2 += dy * dy;
  if (d2 >= limit2) return false;
  const double dz = double(a[2]) - b[2];
  d2 += dz * dz;
  return d2 < limit2;
}

struct ZRecord {
  KxAtomBase* atom;
  float xyz[3];
};

int CompareRecordZ(const void* a, const void* b) {
  const float za = static_cast<const ZRecord*>(a)->xyz[2], zb = static_cast<const ZRecord*>(b)->xyz[2];
  return za < zb ? -1 : (za > zb ? 1 : 0);
}

std::vector<ZRecord> KxSortAtomsByZ(const KxMolBase& mol, const float* coords) {
  std::vector<ZRecord> recs;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const float* p = coords + 3 * size_t((*it)->GetIdx());
    recs.push_back({*it, {p[0], p[1], p[2]}});
  }
  KxPlatform::KxMergeSort(recs.data(), recs.size(), sizeof(ZRecord), CompareRecordZ);
  return recs;
}

// Gives 2 even for 0 or 1, so that the hash table is never empty; 100 gives 64 and 128 gives 128.
unsigned HighestPowerOfTwoAtMost(unsigned n) {
  unsigned p = 2;
  while (p <= n / 2) p *= 2;
  return p;
}

// Cell index of a coordinate, clamped so that huge coordinates stay in defined arithmetic.
int64_t Cell(float v, double inv) {
  // Truncation makes cell 0 reach to both sides of zero, yet two values less than one cell width
  // apart still differ by at most one cell. A value that is not a number goes to cell 0.
  const double c = std::trunc(double(v) * inv);
  constexpr double kBound = 1e8;
  return c != c ? 0 : int64_t(c > kBound ? kBound : (c < -kBound ? -kBound : c));
}

// Keeps the low 32 bits, so adding a cell offset to a wrapped key gives the same result as
// wrapping the neighbour's own sum.
int32_t Wrap(int64_t key) { return int32_t(uint32_t(uint64_t(key))); }

std::vector<KxAtomBase*> AtomsOf(const KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(mol.NumAtoms());
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
  return atoms;
}

// The method KxNbrsByAtomCount stands for.
unsigned MethodForCount(unsigned count) {
  // 12 atoms are compared pairwise, 13 to 100 are swept, and 101 or more are hashed.
  return count < 13 ? KxNbrsAllPairs : (count <= 100 ? KxNbrsZSweep : KxNbrsLocalHash);
}

}  // namespace

template <bool DoSelfLookup>
KxLocalHashImpl<DoSelfLookup>::KxLocalHashImpl(const KxMolBase& mol, const float* xyz, double radius)
    : KxLocalHashImpl(AtomsOf(mol), xyz, radius) {}

template <bool DoSelfLookup>
KxLocalHashImpl<DoSelfLookup>::KxLocalHashImpl(const std::vector<KxAtomBase*>& atoms, const float* xyz,
                                               double radius)
    : m_radius2(radius * radius),
      m_radius(radius),
      m_invRadius(1.0 / radius),
      m_tableSize(HighestPowerOfTwoAtMost(unsigned(atoms.size()))),
      m_mask(m_tableSize - 1) {
  m_buckets.assign(m_tableSize, -1);
  m_entries.reserve(atoms.size());
  for (KxAtomBase* atom : atoms) {
    const float* p = xyz + 3 * size_t(atom->GetIdx());
    // Looking up before inserting lists each pair once, with the earlier atom first, and keeps an
    // atom from meeting itself.
    if (DoSelfLookup) Lookup(p, nullptr, atom, m_result);
    Entry e{-1, atom, Key(p), p[0], p[1], p[2]};
    const unsigned bucket = uint32_t(e.key) & m_mask;
    // New entries go to the head of the chain, so a lookup meets the latest atom first; -1 ends a
    // chain.
    e.next = m_buckets[bucket];
    m_buckets[bucket] = int(m_entries.size());
    m_entries.push_back(e);
  }
}

template <bool DoSelfLookup>
int KxLocalHashImpl<DoSelfLookup>::Key(const float* p) const {
  // With these weights the 27 offsets of a lookup give 27 different keys, so no atom is listed
  // twice. Distant cells can share a key, and the distance test removes their atoms.
  return Wrap(239 * Cell(p[0], m_invRadius) + 137 * Cell(p[1], m_invRadius) + 13 * Cell(p[2], m_invRadius));
}

template <bool DoSelfLookup>
void KxLocalHashImpl<DoSelfLookup>::Lookup(const float* p, const KxAtomBase* skip, KxAtomBase* query,
                                           std::vector<KxNbrs>& out) const {
  const int64_t key = Key(p);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        const int32_t visited = Wrap(key + 239 * dx + 137 * dy + 13 * dz);
        for (int j = m_buckets[uint32_t(visited) & m_mask]; j != -1; j = m_entries[j].next) {
          const Entry& e = m_entries[j];
          // Different keys can fall into one bucket, so the full key is compared; otherwise an
          // atom could be found through several cells.
          if (e.key != visited || e.atom == skip) continue;
          const float q[3] = {e.x, e.y, e.z};
          double d2;
          if (Closer(q, p, m_radius2, d2)) out.push_back({e.atom, query, d2});
        }
      }
}

template <bool DoSelfLookup>
KxIterBase<KxNbrs>* KxLocalHashImpl<DoSelfLookup>::GetNbrs(const float* xyz) const {
  std::vector<KxNbrs> out;
  Lookup(xyz, nullptr, nullptr, out);
  return new KxSystem::KxVectorCacheIter<KxNbrs>(std::move(out));
}

template <bool DoSelfLookup>
KxIterBase<KxNbrs>* KxLocalHashImpl<DoSelfLookup>::GetNbrs(const KxAtomBase& atom) const {
  std::vector<KxNbrs> out;
  const KxMolBase* parent = atom.GetParent();
  float p[3];
  // An atom without a parent or coordinates gets an empty iterator, not null.
  if (parent && parent->GetAtomCoords(&atom, p))
    Lookup(p, &atom, const_cast<KxAtomBase*>(&atom), out);
  return new KxSystem::KxVectorCacheIter<KxNbrs>(std::move(out));
}

template <bool DoSelfLookup>
KxIterBase<KxNbrs>* KxLocalHashImpl<DoSelfLookup>::GetNbrs(const KxMolBase& mol) const {
  std::vector<KxNbrs> out;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    float p[3];
    // Nothing is skipped here, so when the hash was built from the same molecule, each atom also
    // finds itself at distance 0.
    if (mol.GetAtomCoords(*it, p)) Lookup(p, nullptr, *it, out);
  }
  return new KxSystem::KxVectorCacheIter<KxNbrs>(std::move(out));
}

// The members are defined in this source file, so both variants have to be instantiated here for
// other users to link.
template class KxLocalHashImpl<true>;
template class KxLocalHashImpl<false>;

KxIterBase<KxNbrs>* KxGetNearestNbrs(const KxMolBase& mol, double distance, unsigned method) {
  const size_t n = size_t(mol.GetMaxAtomIdx()) * 3;
  std::unique_ptr<float[]> coords(new float[n ? n : 1]);
  if (!mol.GetCoords(coords.get())) return nullptr;
  const unsigned count = mol.NumAtoms();
  // The negated test also catches a distance that is not a number, and keeps zero away from the
  // division in the hash.
  if (count < 2 || !(distance > 0)) return new KxSystem::KxEmptyIter<KxNbrs>();
  if (method == KxNbrsByAtomCount) method = MethodForCount(count);
  const double limit2 = distance * distance;
  std::vector<KxNbrs> pairs;
  if (method == KxNbrsAllPairs) {
    std::vector<KxAtomBase*> atoms;
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
    for (size_t i = 0; i < atoms.size(); ++i) {
      const float* a = coords.get() + 3 * size_t(atoms[i]->GetIdx());
      for (size_t j = i + 1; j < atoms.size(); ++j) {
        double d2;
        if (Closer(a, coords.get() + 3 * size_t(atoms[j]->GetIdx()), limit2, d2))
          pairs.push_back({atoms[i], atoms[j], d2});
      }
    }
  } else if (method == KxNbrsZSweep) {
    const std::vector<ZRecord> recs = KxSortAtomsByZ(mol, coords.get());
    for (size_t i = 0; i < recs.size(); ++i) {
      const double stop = double(recs[i].xyz[2]) + distance;
      for (size_t j = i + 1; j < recs.size(); ++j) {
        // Records are sorted by z, so all later ones are too far as well. With a distance of 4, an
        // atom at z = 1 stops at the first one above 5.
        if (double(recs[j].xyz[2]) > stop) break;
        double d2;
        if (Closer(recs[i].xyz, recs[j].xyz, limit2, d2)) pairs.push_back({recs[i].atom, recs[j].atom, d2});
      }
    }
  } else {
    KxLocalHashImpl<true> hash(mol, coords.get(), distance);
    pairs = hash.GetSelfPairs();
  }
  return new KxSystem::KxVectorCacheIter<KxNbrs>(std::move(pairs));
}

std::vector<KxNbrs> KxGetNearestNbrsAmong(const KxMolBase& mol, const std::vector<KxAtomBase*>& atoms,
                                          double distance) {
  const unsigned count = mol.NumAtoms();
  // Chosen by the size of the whole molecule, not of the subset, so that the pairs come in the
  // order a search of the whole molecule would give.
  if (MethodForCount(count) == KxNbrsLocalHash) {
    // The hash lists a pair when its later atom is inserted, after the earlier atoms of each
    // neighbouring cell; the atoms of other pairs change neither, so the hash of these atoms
    // alone lists their pairs in the same order.
    const size_t n = size_t(mol.GetMaxAtomIdx()) * 3;
    std::unique_ptr<float[]> coords(new float[n ? n : 1]);
    if (!mol.GetCoords(coords.get())) return {};
    if (atoms.size() < 2 || !(distance > 0)) return {};
    return KxLocalHashImpl<true>(atoms, coords.get(), distance).GetSelfPairs();
  }
  std::vector<KxNbrs> pairs;
  std::vector<bool> among(mol.GetMaxAtomIdx() + 1, false);
  // Marks the subset by atom index, so each pair of the full search is tested in constant time.
  for (const KxAtomBase* atom : atoms) among[atom->GetIdx()] = true;
  for (KxIter<KxNbrs> it(KxGetNearestNbrs(mol, distance, KxNbrsByAtomCount)); it; ++it)
    if (among[it->first->GetIdx()] && among[it->second->GetIdx()]) pairs.push_back(**it);
  return pairs;
}

}  // namespace KxChem
