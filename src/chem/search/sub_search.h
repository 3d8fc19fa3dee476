// KxSubSearch: finds the occurrences of one query pattern in target molecules.
//
// Construction copies the query into a private pattern and analyses it once (match plans,
// constraints, target hints). Then any number of questions about any targets: all matches or
// those over distinct target atom sets (Match), whether one exists (SingleMatch), whether one
// puts the pattern's first atom on a given atom (AtomMatch).
//
// A query without atoms gives an empty pattern that answers one match with no pairs on every
// target with atoms. A query that cannot be searched (an atom or bond without expression,
// recursive SMARTS nested deeper than KxMaxRecursNesting or taller than KxMaxExprHeight levels
// in all) is refused with a warning and matches nothing.
//
// Threads: the questions only read the search (they keep their state in scratch of their own),
// so one search may answer on several threads at once while nobody calls a setter.
// Lifetime: a match refers to the pattern of its search and to the target; both must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/iter_base.h"

namespace KxChem {

class KxAtomBase;
class KxMatchBase;
class KxMolBase;
class KxQMolBase;
class KxSubSearchImpl;

using KxSystem::KxIterBase;

// The deepest chain of recursive SMARTS inside recursive SMARTS that a search accepts: every
// level re-enters the matcher on the caller's stack.
constexpr unsigned KxMaxRecursNesting = 16;

class KxSubSearch {
 public:
  explicit KxSubSearch(const KxQMolBase& query);
  // A search on the pattern that the registered SMARTS parser reads from the text with its ring
  // and minimum-degree passes (flags 3). A null or empty text gives the empty pattern; a text
  // that does not parse (the parser reports it) leaves an empty pattern that matches nothing.
  explicit KxSubSearch(const char* smarts);
  // An independent search on a copy of other's pattern and plans, with other's limits.
  KxSubSearch(const KxSubSearch& other);
  KxSubSearch& operator=(const KxSubSearch&) = delete;
  ~KxSubSearch();

  // The most matches Match collects; 0 for no limit. Always true. With the default of 1024,
  // reaching exactly 1024 matches warns that the answer may be cut.
  bool SetMaxMatches(unsigned limit);
  // Whether questions print the hints about the target's explicit and implicit hydrogens.
  void SetHydrogenHints(bool on);
  // The most candidate placements one question tries before it gives up; 0 (the default) for
  // no cap. A question that reaches it stops with what it has found, says so through its cut
  // flag, and the search warns once.
  void SetMaxPlacements(uint64_t cap);

  const KxQMolBase& GetPattern() const;
  // Chains of recursive SMARTS in the pattern (0 without any), and the height of its tallest
  // expression counted through them.
  unsigned GetRecursNesting() const;
  unsigned GetExprHeight() const;

  // A new iterator that owns the matches it holds, in the order found; with unique set, the
  // first match over each set of target atoms only. cut (when given) tells whether the
  // placement cap stopped the search.
  KxIterBase<KxMatchBase>* Match(const KxMolBase& target, bool unique, bool* cut = nullptr) const;
  // How many matches Match would hand out, with its warnings, without making them; with limit
  // (not 0) below the search's own, at most limit, and no warning for reaching it.
  size_t CountMatches(const KxMolBase& target, bool unique, size_t limit = 0, bool* cut = nullptr) const;
  bool SingleMatch(const KxMolBase& target, bool* cut = nullptr) const;
  bool AtomMatch(const KxAtomBase& atom, bool* cut = nullptr) const;

 private:
  KxSubSearchImpl* m_impl;
};

// The SMARTS parser behind KxSubSearch(const char*); the line notations, a layer above, register
// it at start-up. A later registration replaces an earlier one, which is returned.
using KxSmartsParserFn = bool (*)(KxQMolBase& query, const char* text, int flags);
KxSmartsParserFn KxRegisterSmartsParser(KxSmartsParserFn parser);
// Parses text into query with the registered parser and its answer; without one, warns and
// answers false.
bool KxParseRegisteredSmarts(KxQMolBase& query, const char* text, int flags);

}  // namespace KxChem
