/*
 * Turns feature names into bits of the creator's registry and hands them out as entries for
 * setters or inside patterns. Each helper builds the full name first and then asks GetBit for it,
 * one name at a time in the order of the given thresholds or texts. Since that order shapes the
 * bit layout, reordering calls or list items, or changing how names are spelled, affects which
 * feature owns which bit.
 */
#include "chem/search/screen_creator_base.h"

#include "chem/search/screen_bit_registry.h"
#include "chem/search/screen_type.h"

namespace KxChem {

std::string KxScreenThresholdSuffix(unsigned threshold) { return " (" + std::to_string(threshold) + "X)"; }

// The type and the registry get the same bitCount, so both describe a screen of one size.
KxSubSearchScreenCreatorBase::KxSubSearchScreenCreatorBase(int32_t typeId, uint32_t bitCount, uint32_t hashGroups,
                                                           uint32_t hashWidth, const int32_t* bitOrder,
                                                           const std::string& typeName, const std::string& version)
    : m_type(std::make_unique<KxSubSearchScreenType>(typeId, bitCount, typeName, KxParseScreenVersion(version))),
      m_registry(std::make_unique<KxScreenBitRegistry>(bitCount, hashGroups, hashWidth, bitOrder)) {}

// Defined here because the header only forward-declares the two owned classes, and unique_ptr
// needs their full definitions to delete them.
KxSubSearchScreenCreatorBase::~KxSubSearchScreenCreatorBase() {
  m_registry.reset();
  m_type.reset();
}

int KxSubSearchScreenCreatorBase::GetBit(const std::string& name) { return m_registry->GetBit(name); }

std::vector<KxScreenBitEntry> KxSubSearchScreenCreatorBase::AddFeatureBits(const std::string& name,
                                                                           const std::vector<unsigned>& thresholds) {
  std::vector<KxScreenBitEntry> entries;
  // Only the list holding just 1 keeps the bare name. Thresholds 1 and 2 on "C" give "C (1X)" and
  // "C (2X)", and an empty list gives no entries.
  if (thresholds.size() == 1 && thresholds[0] == 1) {
    entries.push_back({GetBit(name), 1, name});
    return entries;
  }
  for (unsigned n : thresholds) {
    const std::string entryName = name + KxScreenThresholdSuffix(n);
    entries.push_back({GetBit(entryName), static_cast<int>(n), entryName});
  }
  return entries;
}

std::unique_ptr<KxMultiScreenPattern> KxSubSearchScreenCreatorBase::MakeMultiPattern(
    const std::string& text, const std::string& prefix, const std::vector<unsigned>& thresholds) {
  // Only the name uses element symbols; the pattern itself is built from the unchanged text.
  const std::string readable = prefix + KxScreenElementPrimitiveName(text);
  std::vector<std::pair<int, int>> pairs;
  for (unsigned n : thresholds) pairs.emplace_back(GetBit(readable + KxScreenThresholdSuffix(n)), static_cast<int>(n));
  return std::make_unique<KxMultiScreenPattern>(text, pairs);
}

void KxSubSearchScreenCreatorBase::SetElementMultiPattern(std::unique_ptr<KxScreenPatternBase>& slot,
                                                          const std::string& text, const std::string& prefix,
                                                          const std::vector<unsigned>& thresholds) {
  // The assignment destroys the pattern the slot held before, so pointers to it must not be kept.
  slot = MakeMultiPattern(text, prefix, thresholds);
}

void KxSubSearchScreenCreatorBase::AddElementMultiPattern(KxScreenPatternList& patterns, const std::string& text,
                                                          const std::string& prefix,
                                                          const std::vector<unsigned>& thresholds) {
  patterns.push_back(MakeMultiPattern(text, prefix, thresholds));
}

void KxSubSearchScreenCreatorBase::AddElementPatterns(KxScreenPatternList& patterns, const std::string& prefix,
                                                      const std::vector<std::string>& texts) {
  for (const std::string& text : texts)
    patterns.push_back(std::make_unique<KxScreenPattern>(text, GetBit(prefix + KxScreenElementPrimitiveName(text))));
}

std::string KxScreenElementPrimitiveName(const std::string& text) {
  // The order matters: a bracketed form comes before its bare form, or "[#17]" would end up as
  // "[Cl]" instead of "Cl". The bare forms serve lists such as "[#9,#17]", which becomes "[F,Cl]".
  static const char* const kReplacements[][2] = {
      {"[#6]", "C"},   {"[#7]", "N"}, {"[#8]", "O"},   {"[#9]", "F"}, {"#9", "F"},    {"[#15]", "P"}, {"[#16]", "S"},
      {"[#17]", "Cl"}, {"#17", "Cl"}, {"[#35]", "Br"}, {"#35", "Br"}, {"[#53]", "I"}, {"#53", "I"},
  };
  std::string out = text;
  for (const auto& [find, replace] : kReplacements) {
    const std::string f = find;
    // Searching on from at + 1 skips nothing, as each symbol has at least one character:
    // "[#6][#6]" becomes "C[#6]", and the search from 1 finds the second, giving "CC".
    for (size_t at = out.find(f); at != std::string::npos; at = out.find(f, at + 1)) out.replace(at, f.size(), replace);
  }
  return out;
}

}  // namespace KxChem
