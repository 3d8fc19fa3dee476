#include "chem/search/screen_pattern.h"

#include <algorithm>

#include "chem/model/query_mol.h"
#include "chem/model/query_mol_handle.h"
#include "chem/search/expr_walks.h"
#include "chem/search/match.h"
#include "chem/search/screen.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

constexpr unsigned kScreenMatchLimit = 16384;

std::unique_ptr<KxSubSearch> Compile(const std::string& text) {
  KxNewQMol query(1);
  // The creators pass only texts that parse; one that does not is searched as the parser left
  // it, which it has reported.
  KxParseRegisteredSmarts(*query, text.c_str(), 3);
  KxQMolClearSmallestRingFlags(*query);
  auto search = std::make_unique<KxSubSearch>(*query);
  search->SetMaxMatches(kScreenMatchLimit);
  return search;
}

}  // namespace

KxScreenPatternBase::KxScreenPatternBase(const std::string& text) : m_text(text), m_search(Compile(text)) {}

KxScreenPatternBase::~KxScreenPatternBase() = default;

bool KxScreenPatternBase::HasMatch(const KxMolBase& mol) const { return m_search->SingleMatch(mol); }

unsigned KxScreenPatternBase::CountUniqueMatches(const KxMolBase& mol, unsigned limit) const {
  return static_cast<unsigned>(m_search->CountMatches(mol, true, limit));
}

bool KxScreenPatternBase::HasDefinedMatch(const KxQMolBase& query) const {
  for (KxIter<KxMatchBase> m(m_search->Match(query, true)); m; ++m)
    if (!KxMatchHasUndefinedElementAtom(query, **m)) return true;
  return false;
}

unsigned KxScreenPatternBase::CountDefinedMatches(const KxQMolBase& query) const {
  unsigned n = 0;
  for (KxIter<KxMatchBase> m(m_search->Match(query, true)); m; ++m)
    if (!KxMatchHasUndefinedElementAtom(query, **m)) ++n;
  return n;
}

bool KxScreenPattern::SetBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  const bool matched = HasMatch(mol);
  // Bit -1 would stand for the largest unsigned and grow the screen to 2^32 bits.
  if (m_bit >= 0) screen.SetBitIf(static_cast<unsigned>(m_bit), matched);
  return matched;
}

KxMultiScreenPattern::KxMultiScreenPattern(const std::string& text,
                                           const std::vector<std::pair<int, int>>& bitThresholds)
    : KxScreenPatternBase(text), m_bitThresholds(bitThresholds) {
  for (const auto& bitThreshold : m_bitThresholds)
    m_countLimit = std::max(m_countLimit, static_cast<unsigned>(std::max(bitThreshold.second, 1)));
}

bool KxMultiScreenPattern::SetBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  const unsigned n = CountUniqueMatches(mol, m_countLimit);
  if (n == 0) return false;
  for (const auto& [bit, threshold] : m_bitThresholds)
    screen.SetBit(static_cast<unsigned>(bit), n, static_cast<unsigned>(threshold));
  return true;
}

void KxScreenAppendPatterns(KxScreenPatternList& patterns, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) patterns.push_back(std::make_unique<KxScreenPattern>(text));
}

std::string KxScreenRecursiveOrSmarts(const std::vector<std::string>& texts) {
  if (texts.empty()) {
    KxSystem::KxError("KxScreenRecursiveOrSmarts() : no alternatives");
    return std::string();
  }
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? ",$(" : "$(") + texts[i] + ")";
  return out + "]";
}

}  // namespace KxChem
