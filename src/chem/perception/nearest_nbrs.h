// Neighbour pairs closer than a distance: all pairs, a z sweep, or a local spatial hash.
#pragma once

#include <vector>

#include "system/iter_base.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

struct KxNbrs {
  KxAtomBase* first = nullptr;
  KxAtomBase* second = nullptr;
  double dist2 = 0;  // squared distance, A^2
};

// Methods of KxGetNearestNbrs.
constexpr unsigned KxNbrsByAtomCount = 0;  // 1 below 13 atoms, 2 up to 100, else 3
constexpr unsigned KxNbrsAllPairs = 1;
constexpr unsigned KxNbrsZSweep = 2;
constexpr unsigned KxNbrsLocalHash = 3;  // and every other value

// A new iterator (owned by the caller) over the pairs strictly closer than distance; null when
// the coordinates cannot be read; empty below 2 atoms or for a distance not above 0.
KxSystem::KxIterBase<KxNbrs>* KxGetNearestNbrs(const KxMolBase& mol, double distance, unsigned method);

// The pairs KxGetNearestNbrs(mol, distance, KxNbrsByAtomCount) gives that join two of the
// atoms (atoms of mol, each once, in the molecule's order), in its order; found among those
// atoms alone when that order allows, so that a search among a few kinds of atom does not
// pay for every atom. Empty when the coordinates cannot be read.
std::vector<KxNbrs> KxGetNearestNbrsAmong(const KxMolBase& mol, const std::vector<KxAtomBase*>& atoms,
                                          double distance);

// Abstract finder of the stored atoms near a query.
class KxNearestNbrsImpl {
 public:
  virtual ~KxNearestNbrsImpl() = default;
  // Pairs (stored atom, null) strictly closer to the point than the radius.
  virtual KxSystem::KxIterBase<KxNbrs>* GetNbrs(const float* xyz) const = 0;
  // Pairs (stored atom, atom) for the atom's position in its parent; the atom itself is left out.
  virtual KxSystem::KxIterBase<KxNbrs>* GetNbrs(const KxAtomBase& atom) const = 0;
  // Pairs (stored atom, atom of mol) for every atom of another molecule.
  virtual KxSystem::KxIterBase<KxNbrs>* GetNbrs(const KxMolBase& mol) const = 0;
};

// Spatial hash with cells as wide as the radius. With DoSelfLookup, each atom is looked up
// before it is inserted, and the pairs among the stored atoms are collected on construction.
template <bool DoSelfLookup>
class KxLocalHashImpl : public KxNearestNbrsImpl {
 public:
  // xyz holds three floats per atom index of mol.
  KxLocalHashImpl(const KxMolBase& mol, const float* xyz, double radius);
  // The given atoms of one molecule, in this order; xyz as above.
  KxLocalHashImpl(const std::vector<KxAtomBase*>& atoms, const float* xyz, double radius);
  KxSystem::KxIterBase<KxNbrs>* GetNbrs(const float* xyz) const override;
  KxSystem::KxIterBase<KxNbrs>* GetNbrs(const KxAtomBase& atom) const override;
  KxSystem::KxIterBase<KxNbrs>* GetNbrs(const KxMolBase& mol) const override;
  // The pairs found among the stored atoms (empty without DoSelfLookup).
  const std::vector<KxNbrs>& GetSelfPairs() const { return m_result; }

 private:
  struct Entry {
    int next;
    KxAtomBase* atom;
    int key;
    float x, y, z;
  };
  int Key(const float* xyz) const;
  void Lookup(const float* xyz, const KxAtomBase* skip, KxAtomBase* query, std::vector<KxNbrs>& out) const;

  double m_radius2;
  std::vector<Entry> m_entries;
  std::vector<int> m_buckets;
  double m_radius;
  double m_invRadius;
  unsigned m_tableSize;
  unsigned m_mask;
  std::vector<KxNbrs> m_result;
};

extern template class KxLocalHashImpl<true>;
extern template class KxLocalHashImpl<false>;

}  // namespace KxChem
