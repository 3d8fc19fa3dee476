// The exact shape of a ring-system skeleton as a list of words, and a process-wide store of
// answers kept under such shapes, for work whose result depends on the shape alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSkeletonShape = std::vector<std::uint32_t>;

// Atom count, bond count; each bond's ends as atom positions; each atom's label(atom), degree
// and bonds as bond positions, in the atom's own order. atoms gives the atom positions, and
// atomPos receives them by atom index. Empty when an atom or bond is not in the lists. Two
// skeletons of one shape are the same graph built in the same order, atom for atom and bond
// for bond, with the same labels.
template <class Label>
KxSkeletonShape KxSkeletonShapeOf(const KxMolBase& skeleton, const std::vector<KxAtomBase*>& atoms,
                                  std::vector<std::uint32_t>& atomPos, Label&& label) {
  using KxSystem::KxIter;
  constexpr std::uint32_t none = ~std::uint32_t(0);
  atomPos.assign(skeleton.GetMaxAtomIdx(), none);
  for (std::size_t k = 0; k < atoms.size(); ++k)
    if (atoms[k]->GetIdx() < atomPos.size()) atomPos[atoms[k]->GetIdx()] = static_cast<std::uint32_t>(k);
  std::vector<std::uint32_t> bondPos(skeleton.GetMaxBondIdx(), none);
  KxSkeletonShape shape{static_cast<std::uint32_t>(atoms.size()), 0};
  std::uint32_t bonds = 0;
  for (KxIter<KxBondBase> b(skeleton.GetBonds()); b; ++b) {
    const KxAtomBase *x = b->GetBgn(), *y = b->GetEnd();
    if (b->GetIdx() >= bondPos.size() || !x || !y || x->GetIdx() >= atomPos.size() || y->GetIdx() >= atomPos.size())
      return {};
    bondPos[b->GetIdx()] = bonds++;
    shape.push_back(atomPos[x->GetIdx()]);
    shape.push_back(atomPos[y->GetIdx()]);
  }
  shape[1] = bonds;
  for (const KxAtomBase* a : atoms) {
    shape.push_back(label(*a));
    shape.push_back(a->GetDegree());
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      if (b->GetIdx() >= bondPos.size() || bondPos[b->GetIdx()] == none) return {};
      shape.push_back(bondPos[b->GetIdx()]);
    }
  }
  for (std::uint32_t w : shape)
    if (w == none) return {};
  return shape;
}

// Answers by shape, shared by all threads; an answer is never changed once kept. Holds shapes
// and answers of at most `capacity` words together, and keeps nothing more once full.
template <class Answer>
class KxSkeletonShapeStore {
 public:
  explicit KxSkeletonShapeStore(std::size_t capacity) : m_capacity(capacity) {}

  std::shared_ptr<const Answer> Find(const KxSkeletonShape& shape) const {
    std::shared_lock<std::shared_mutex> read(m_lock);
    const auto hit = m_answers.find(shape);
    return hit == m_answers.end() ? nullptr : hit->second;
  }

  // words: the answer's size in words, counted against the capacity with the shape's.
  void Keep(KxSkeletonShape shape, std::shared_ptr<const Answer> answer, std::size_t words) {
    words += shape.size();
    std::unique_lock<std::shared_mutex> write(m_lock);
    if (m_words + words > m_capacity) return;
    // Another thread may have kept the same answer meanwhile; either copy is the same.
    if (m_answers.emplace(std::move(shape), std::move(answer)).second) m_words += words;
  }

 private:
  struct Hash {
    std::size_t operator()(const KxSkeletonShape& shape) const {
      std::uint64_t h = 1469598103934665603ull;
      for (std::uint32_t w : shape) {
        h ^= w;
        h *= 1099511628211ull;
      }
      return static_cast<std::size_t>(h);
    }
  };

  mutable std::shared_mutex m_lock;
  std::unordered_map<KxSkeletonShape, std::shared_ptr<const Answer>, Hash> m_answers;
  std::size_t m_words = 0;
  const std::size_t m_capacity;
};

}  // namespace KxChem
