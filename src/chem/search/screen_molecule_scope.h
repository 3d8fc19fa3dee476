// KxScreenMoleculeScope: one molecule's screens of several types made together, as a screened
// search makes every registered type for each target.
//
// Each creator's SetMoleculeScreen finds what it needs of the molecule (its rings and their cycle
// walk, its flat view and plain graph, the answers of the screen patterns, which patterns of one
// text share across creators, and the counts that several types read) under scopes of its own,
// which end with the call. While a KxScreenMoleculeScope lives, those scopes are this one's, so the
// screens of the second and later types read what the first found instead of finding it again;
// every screen comes out as its creator sets it alone. A question a later type would ask again is
// answered from what an earlier one found, so a search that warns when cut at its cap warns only
// where it still runs; on a grid-shaped molecule, whose ring searches warn whenever they run, the
// types share no rings.
//
// mol must not change and must outlive the scope; the scope is seen only by the thread that made
// it, and scopes nest like the screen scopes they hold.
#pragma once

#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_ring_search.h"

namespace KxChem {

class KxMolBase;

class KxScreenMoleculeScope {
 public:
  explicit KxScreenMoleculeScope(const KxMolBase& mol) : m_rings(mol), m_facts(mol) {}
  KxScreenMoleculeScope(const KxScreenMoleculeScope&) = delete;
  KxScreenMoleculeScope& operator=(const KxScreenMoleculeScope&) = delete;

 private:
  // In the order the creators open them: the facts read the view the ring scope opens.
  KxScreenRingScope m_rings;
  KxScreenTargetScope m_facts;
};

}  // namespace KxChem
