#include "chem/search/screen_pattern_graph.h"

#include <algorithm>

#include "chem/model/query_mol.h"
#include "system/iter_handle.h"

namespace KxChem {

bool KxReadScreenPatternGraph(const KxQMolBase& pattern, uint32_t maxAtoms, KxScreenPatternGraph& out) {
  out.atoms.clear();
  out.bonds.clear();
  maxAtoms = std::min(maxAtoms, kScreenPatternGraphMostAtoms);
  for (KxSystem::KxIter<KxQAtomBase> a(pattern.GetQAtoms()); a; ++a) {
    if (out.atoms.size() == maxAtoms) return false;
    out.atoms.push_back(*a);
  }
  const auto n = static_cast<uint32_t>(out.atoms.size());
  // Per atom, a bit for each atom bonded to it so far.
  uint32_t bonded[kScreenPatternGraphMostAtoms] = {};
  // n for an end that is not an atom of the pattern.
  const auto number = [&](const KxAtomBase* atom) {
    return static_cast<uint32_t>(std::find(out.atoms.begin(), out.atoms.end(), atom) - out.atoms.begin());
  };
  for (KxSystem::KxIter<KxQBondBase> b(pattern.GetQBonds()); b; ++b) {
    const uint32_t u = number(b->GetBgn()), v = number(b->GetEnd());
    if (u >= n || v >= n || u == v || (bonded[u] >> v & 1u)) return false;
    bonded[u] |= 1u << v;
    bonded[v] |= 1u << u;
    out.bonds.push_back({*b, u, v});
  }
  return true;
}

}  // namespace KxChem
