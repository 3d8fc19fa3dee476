/*
 * Forwards the public calls to the KxSubSearchImpl that each search owns through m_impl: the
 * constructors allocate it, the destructor deletes it, the setters write its fields, and the
 * questions pass arguments and answers through unchanged. No checks are made at this level.
 */
#include "chem/search/sub_search.h"

#include "chem/search/sub_search_impl.h"

namespace KxChem {

KxSubSearch::KxSubSearch(const KxQMolBase& query) : m_impl(new KxSubSearchImpl(query)) {}

KxSubSearch::KxSubSearch(const char* smarts) : m_impl(new KxSubSearchImpl(smarts)) {}

// The copy owns an impl of its own, so a setter called on one search leaves the other as it was.
KxSubSearch::KxSubSearch(const KxSubSearch& other) : m_impl(new KxSubSearchImpl(*other.m_impl)) {}

KxSubSearch::~KxSubSearch() { delete m_impl; }

bool KxSubSearch::SetMaxMatches(unsigned limit) {
  m_impl->m_maxMatches = limit;
  return true;
}

void KxSubSearch::SetHydrogenHints(bool on) { m_impl->m_hydrogenHints = on; }

// A cap other than 0 also makes SingleMatch walk the pattern itself instead of asking the
// alternatives' searches.
void KxSubSearch::SetMaxPlacements(uint64_t cap) { m_impl->m_maxPlacements = cap; }

const KxQMolBase& KxSubSearch::GetPattern() const { return m_impl->m_pattern; }

unsigned KxSubSearch::GetRecursNesting() const { return m_impl->m_recursNesting; }

unsigned KxSubSearch::GetExprHeight() const { return m_impl->m_exprHeight; }

KxIterBase<KxMatchBase>* KxSubSearch::Match(const KxMolBase& target, bool unique, bool* cut) const {
  return m_impl->Match(target, unique, cut);
}

size_t KxSubSearch::CountMatches(const KxMolBase& target, bool unique, size_t limit, bool* cut) const {
  return m_impl->CountMatches(target, unique, limit, cut);
}

bool KxSubSearch::SingleMatch(const KxMolBase& target, bool* cut) const { return m_impl->SingleMatch(target, cut); }

bool KxSubSearch::AtomMatch(const KxAtomBase& atom, bool* cut) const { return m_impl->AtomMatch(atom, cut); }

}  // namespace KxChem
