#include "chem/layout/ring_skeleton_self_matches.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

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
constexpr std::uint32_t kNone = ~std::uint32_t(0);

using Shape = std::vector<std::uint32_t>;

struct ShapeHash {
  std::size_t operator()(const Shape& shape) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t w : shape) {
      h ^= w;
      h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
  }
};

struct Store {
  std::shared_mutex lock;
  std::unordered_map<Shape, std::shared_ptr<const KxSkeletonSelfMatches>, ShapeHash> answers;
  std::size_t words = 0;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Atom count, bond count; each bond's ends as atom positions; each atom's element, degree and
// bonds as bond positions, in the atom's own order. Empty when an atom or bond is not in the lists.
Shape ShapeOf(const KxMolBase& skeleton, const std::vector<KxAtomBase*>& atoms,
              std::vector<std::uint32_t>& atomPos) {
  atomPos.assign(skeleton.GetMaxAtomIdx(), kNone);
  for (std::size_t k = 0; k < atoms.size(); ++k)
    if (atoms[k]->GetIdx() < atomPos.size()) atomPos[atoms[k]->GetIdx()] = static_cast<std::uint32_t>(k);
  std::vector<std::uint32_t> bondPos(skeleton.GetMaxBondIdx(), kNone);
  Shape shape{static_cast<std::uint32_t>(atoms.size()), 0};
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
    shape.push_back(a->GetAtomicNum());
    shape.push_back(a->GetDegree());
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      if (b->GetIdx() >= bondPos.size() || bondPos[b->GetIdx()] == kNone) return {};
      shape.push_back(bondPos[b->GetIdx()]);
    }
  }
  for (std::uint32_t w : shape)
    if (w == kNone) return {};
  return shape;
}

std::shared_ptr<KxSkeletonSelfMatches> SearchSelfMatches(const KxMolBase& skeleton, const std::vector<std::uint32_t>& atomPos) {
  auto found = std::make_shared<KxSkeletonSelfMatches>();
  KxNewQMol query = KxNewQMolFromMol(skeleton);
  query->BuildQueryExprs(kQueryElementDegree, 0);
  KxSubSearch search(*query);
  // The search matches with its own copy of the query, so its pattern names the atoms.
  std::map<const KxAtomBase*, std::size_t> patternAtom;
  for (KxIter<KxAtomBase> q(search.GetPattern().GetAtoms()); q; ++q) patternAtom.emplace(*q, patternAtom.size());
  found->atoms = patternAtom.size();
  std::vector<std::uint32_t> images(found->atoms);
  for (KxIter<KxMatchBase> m(search.Match(skeleton, false)); m; ++m) {
    std::fill(images.begin(), images.end(), kNone);
    for (KxIter<KxMatchPair<KxAtomBase>> p(m->GetAtoms()); p; ++p) {
      const auto w = patternAtom.find(p->pattern);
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
  Shape shape = ShapeOf(skeleton, atoms, atomPos);
  Store& store = TheStore();
  if (!shape.empty()) {
    std::shared_lock<std::shared_mutex> read(store.lock);
    const auto hit = store.answers.find(shape);
    if (hit != store.answers.end()) return hit->second;
  }
  std::shared_ptr<KxSkeletonSelfMatches> found = SearchSelfMatches(skeleton, atomPos);
  const std::size_t count = found->Count();
  if (shape.empty() || count == 0 || count >= kMatchLimit) return found;
  const std::size_t words = shape.size() + found->images.size();
  std::unique_lock<std::shared_mutex> write(store.lock);
  if (store.words + words > kStoreWords) return found;
  // Another thread may have kept the same answer meanwhile; either copy is the same.
  if (store.answers.emplace(std::move(shape), found).second) store.words += words;
  return found;
}

}  // namespace KxChem
