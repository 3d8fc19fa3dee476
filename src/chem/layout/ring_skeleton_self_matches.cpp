/*
 * Finds the ways a ring skeleton maps onto itself and remembers the answers by skeleton shape.
 * KxRingSkeletonSelfMatches builds the shape, asks the shared store, and on a miss runs the
 * substructure search and turns its atom pointers into positions. Because only positions are kept,
 * an answer stays usable for another molecule of the same shape after the searched one is gone.
 */
#include "chem/layout/ring_skeleton_self_matches.h"

#include <map>

#include "chem/layout/skeleton_shape_store.h"
#include "chem/model/mol_base.h"
#include "chem/model/query_mol.h"
#include "chem/model/query_mol_handle.h"
#include "chem/search/match.h"
#include "chem/search/sub_search.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr unsigned kQueryElementDegree = 0x240;
// The search's default match limit: an answer of this size may be cut.
constexpr std::size_t kMatchLimit = 1024;
// Words of shapes and answers the store holds at most (16 MiB).
constexpr std::size_t kStoreWords = std::size_t(1) << 22;
// Marks a pattern atom for which a match gave no usable target; it is no valid position.
constexpr std::uint32_t kNone = ~std::uint32_t(0);

// The store is built on the first call, and the language lets only one thread do so.
KxSkeletonShapeStore<KxSkeletonSelfMatches>& TheStore() {
  static KxSkeletonShapeStore<KxSkeletonSelfMatches> store(kStoreWords);
  return store;
}

std::shared_ptr<KxSkeletonSelfMatches> SearchSelfMatches(const KxMolBase& skeleton, const std::vector<std::uint32_t>& atomPos) {
  auto found = std::make_shared<KxSkeletonSelfMatches>();
  KxNewQMol query = KxNewQMolFromMol(skeleton);
  query->BuildQueryExprs(kQueryElementDegree, 0);
  KxSubSearch search(*query);
  // The search matches with its own copy of the query, so its pattern names the atoms.
  std::map<const KxAtomBase*, std::size_t> patternAtom;
  // Atoms are numbered 0, 1, 2 in iteration order, since the size is read before the new entry
  // goes in.
  for (KxIter<KxAtomBase> q(search.GetPattern().GetAtoms()); q; ++q) patternAtom.emplace(*q, patternAtom.size());
  found->atoms = patternAtom.size();
  std::vector<std::uint32_t> images(found->atoms);
  for (KxIter<KxMatchBase> m(search.Match(skeleton, false)); m; ++m) {
    // The buffer is reused, so it is reset to keep the previous match's images out of this one.
    std::fill(images.begin(), images.end(), kNone);
    for (KxIter<KxMatchPair<KxAtomBase>> p(m->GetAtoms()); p; ++p) {
      const auto w = patternAtom.find(p->pattern);
      // A missing target gets the largest index, which fails the bounds test below and leaves
      // kNone in place.
      const unsigned idx = p->target ? p->target->GetIdx() : ~0u;
      if (w != patternAtom.end() && idx < atomPos.size()) images[w->second] = atomPos[idx];
    }
    found->images.insert(found->images.end(), images.begin(), images.end());
  }
  return found;
}

}  // namespace

std::shared_ptr<const KxSkeletonSelfMatches> KxRingSkeletonSelfMatches(const KxMolBase& skeleton,
                                                                      const std::vector<KxAtomBase*>& atoms) {
  std::vector<std::uint32_t> atomPos;
  // This call also fills atomPos, which the search needs, so it must run even when nothing can be
  // stored.
  KxSkeletonShape shape =
      KxSkeletonShapeOf(skeleton, atoms, atomPos, [](const KxAtomBase& a) { return a.GetAtomicNum(); });
  if (!shape.empty())
    if (std::shared_ptr<const KxSkeletonSelfMatches> hit = TheStore().Find(shape)) return hit;
  std::shared_ptr<KxSkeletonSelfMatches> found = SearchSelfMatches(skeleton, atomPos);
  const std::size_t count = found->Count();
  // An empty shape cannot serve as a key, and an answer of 1024 or more may be cut, so these go to
  // the caller only.
  if (shape.empty() || count == 0 || count >= kMatchLimit) return found;
  const std::size_t words = found->images.size();
  // The shape is moved away here and must not be read afterwards. The size counts positions: 12
  // matches of 6 atoms make 72 words.
  TheStore().Keep(std::move(shape), found, words);
  return found;
}

}  // namespace KxChem
