// KxSubSearchScreenCreatorBase: the base of the screen creators. It owns the creator's screen
// type and feature-bit registry, declares what every creator does, and names features for the
// creator's constructor, turning them into bit entries for setters or into screen patterns.
//
// A creator registers all its feature names in its constructor, so the order of the naming
// calls there fixes its screen type's bit layout; afterwards it is read-only and its
// operations may run on several threads at once. Screens pointing at its type must not
// outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chem/search/screen_pattern.h"
#include "chem/search/screen_setter_base.h"

namespace KxChem {

class KxMolBase;
class KxQMolBase;
class KxScreenBitRegistry;
class KxSubSearchScreen;
class KxSubSearchScreenType;

// " (nX)", the name suffix of a feature counted at least n times.
std::string KxScreenThresholdSuffix(unsigned threshold);

class KxSubSearchScreenCreatorBase {
 public:
  // bitOrder holds bitCount entries; hashGroups groups of hashWidth bits take the first names.
  KxSubSearchScreenCreatorBase(int32_t typeId, uint32_t bitCount, uint32_t hashGroups, uint32_t hashWidth,
                               const int32_t* bitOrder, const std::string& typeName, const std::string& version);
  KxSubSearchScreenCreatorBase(const KxSubSearchScreenCreatorBase&) = delete;
  KxSubSearchScreenCreatorBase& operator=(const KxSubSearchScreenCreatorBase&) = delete;
  virtual ~KxSubSearchScreenCreatorBase();

  // Whether this screen type can describe the query; refusals warn only when label is given.
  virtual bool CheckQuery(const KxQMolBase& query, const char* label) const = 0;
  virtual bool PrepareQuery(KxQMolBase& query) const = 0;
  virtual bool PrepareMolecule(KxMolBase& mol) const = 0;
  // Give the screen this creator's type and set its bits; answer whether it has a type.
  virtual bool SetQueryScreen(KxSubSearchScreen& screen, const KxQMolBase& query) const = 0;
  virtual bool SetMoleculeScreen(KxSubSearchScreen& screen, const KxMolBase& mol) const = 0;

  const KxSubSearchScreenType* GetScreenType() const { return m_type.get(); }
  const KxScreenBitRegistry& GetBitRegistry() const { return *m_registry; }

  // One entry per threshold, named name + " (nX)", or name alone for the single threshold 1.
  std::vector<KxScreenBitEntry> AddFeatureBits(const std::string& name, const std::vector<unsigned>& thresholds);
  // A multi pattern on text whose bits are named prefix + the text with element symbols +
  // " (nX)" for every threshold, the single threshold 1 included; stored in slot (replacing
  // what it held) or appended to patterns.
  void SetElementMultiPattern(std::unique_ptr<KxScreenPatternBase>& slot, const std::string& text,
                              const std::string& prefix, const std::vector<unsigned>& thresholds);
  void AddElementMultiPattern(KxScreenPatternList& patterns, const std::string& text, const std::string& prefix,
                              const std::vector<unsigned>& thresholds);
  // One single-bit pattern per text, named prefix + the text with element symbols.
  void AddElementPatterns(KxScreenPatternList& patterns, const std::string& prefix,
                          const std::vector<std::string>& texts);

 protected:
  int GetBit(const std::string& name);

 private:
  std::unique_ptr<KxSubSearchScreenType> m_type;
  std::unique_ptr<KxScreenBitRegistry> m_registry;

  std::unique_ptr<KxMultiScreenPattern> MakeMultiPattern(const std::string& text, const std::string& prefix,
                                                         const std::vector<unsigned>& thresholds);
};

// The text with its element primitives written as symbols, for feature names: "[#6]" becomes
// "C", "[#9,#17,#35,#53]" "[F,Cl,Br,I]"; other atomic numbers stay.
std::string KxScreenElementPrimitiveName(const std::string& text);

}  // namespace KxChem
