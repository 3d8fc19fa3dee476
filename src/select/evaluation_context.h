// Per-functor evaluation state: the molecule, its spatial index and caches of whole-molecule
// atom sets that distance and expansion predicates fill once and then look atoms up in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "select/atom_index_set.h"
#include "system/bit_vector.h"

namespace KxChem {
class KxMolBase;
}

namespace KxSel {

class AtomMask;
class KeptPoints;
class MoleculePointCloud;
class Predicate;
class SelectionArrays;
struct SelectionColumns;

// Not owning the molecule: it must outlive the context. Entries are never changed or removed
// once stored, and nothing is invalidated when the molecule changes. Serves one thread.
class EvaluationContext {
 public:
  explicit EvaluationContext(KxChem::KxMolBase& mol);
  ~EvaluationContext();
  EvaluationContext(const EvaluationContext&) = delete;
  EvaluationContext& operator=(const EvaluationContext&) = delete;

  KxChem::KxMolBase& GetMol() const { return m_mol; }

  // Taken from the molecule's atoms and coordinates on the first call, then kept (the index a
  // molecule keeps while unchanged, see select/kept_points.h).
  const MoleculePointCloud& GetSpatialIndex();

  // The atoms of `candidates` that `node` selects (SelectAtoms): over every live atom, the answer
  // kept on the molecule's arrays for trees that nothing else decides (the same tree over the
  // same arrays answers the same), else the node's whole-molecule evaluation.
  AtomMask Select(const Predicate& node, const AtomMask& candidates);

  // The selection arrays of the molecule as it is now (select/selection_arrays.h): unlike the
  // caches below, these follow every edit of the molecule.
  const SelectionArrays& GetArrays();
  // The same; arrays made now read the `groups` of columns in the same pass.
  const SelectionArrays& GetArrays(unsigned groups);
  // Their columns with `groups` (SelectionColumns::Group bits) filled.
  const SelectionColumns& GetColumns(unsigned groups);

  // Get inserts an empty value for an absent key; references stay valid for the context's life.
  bool HasByResSet(const std::string& key) const { return m_byRes.count(key) != 0; }
  AtomIndexSet& GetByResSet(const std::string& key) { return m_byRes[key]; }
  void StoreByResSet(const std::string& key, AtomIndexSet&& set) { m_byRes[key] = std::move(set); }

  bool HasByChainSet(const std::string& key) const { return m_byChain.count(key) != 0; }
  AtomIndexSet& GetByChainSet(const std::string& key) { return m_byChain[key]; }
  void StoreByChainSet(const std::string& key, AtomIndexSet&& set) {
    m_byChain[key] = std::move(set);
  }

  bool HasAroundSet(const std::string& key) const { return m_around.count(key) != 0; }
  KxSystem::KxBitVector& GetAroundSet(const std::string& key) { return m_around[key]; }
  void StoreAroundSet(const std::string& key, KxSystem::KxBitVector&& set) {
    m_around[key] = std::move(set);
  }

  // The atoms within the radius of some atom the child selects, one bit per atom index below
  // the molecule's largest atom index (so live atoms after deletions are all covered).
  const KxSystem::KxBitVector& GetNeighbourBits(float radius, const Predicate& child);
  // The same, for a key that MakeAroundKey gave for this radius and child.
  const KxSystem::KxBitVector& GetNeighbourBits(const std::string& key, float radius,
                                                const Predicate& child);

  // Per-atom shortcut past the key lookup: the set that a tree node fetched under `key` before,
  // or null. A node is known by its address and its key, so a node built later at a freed
  // address never sees another node's set.
  const KxSystem::KxBitVector* FindNodeAround(const Predicate& node, const std::string& key) const;
  const AtomIndexSet* FindNodeExpansion(const Predicate& node, const std::string& key) const;
  void RememberNode(const Predicate& node, const std::string& key, const KxSystem::KxBitVector& set);
  void RememberNode(const Predicate& node, const std::string& key, const AtomIndexSet& set);

 private:
  struct NodeEntry {
    std::string key;
    const KxSystem::KxBitVector* around = nullptr;
    const AtomIndexSet* expansion = nullptr;
  };
  const NodeEntry* FindNode(const Predicate& node, const std::string& key) const;

  KxChem::KxMolBase& m_mol;
  std::shared_ptr<const KeptPoints> m_points;
  std::shared_ptr<const SelectionArrays> m_arrays;
  std::unordered_map<std::string, AtomIndexSet> m_byRes;
  std::unordered_map<std::string, AtomIndexSet> m_byChain;
  std::unordered_map<std::string, KxSystem::KxBitVector> m_around;
  std::unordered_map<const Predicate*, NodeEntry> m_nodes;
};

// "around_" + exact radius + "_" + the child's cache key.
std::string MakeAroundKey(float radius, const Predicate& child);

}  // namespace KxSel
