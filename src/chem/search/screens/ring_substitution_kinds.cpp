// The texts and names of the ring-substitution kinds; "orto" and "rate" are the stored names.
#include "chem/search/screens/ring_substitution_kinds.h"

#include <vector>

#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/screens/molecule_screen_texts.h"

namespace KxChem {
namespace {

struct SubstitutionKindText {
  const char* generic;
  const char* prefix;
  std::vector<unsigned> thresholds;
  const KxScreenTexts& pairs;
  const KxScreenTexts& counted;
  const char* rare;
  const KxScreenTexts& atoms;
  const char* pairPrefix;  // null: the prefix
};

const SubstitutionKindText& KindText(unsigned k) {
  namespace Texts = KxMolScreenTexts;
  static const SubstitutionKindText kinds[5] = {
      {"*1~*~*(~*)~*(~*)~*~1", "5-membered orto ", {1, 2, 3}, Texts::FiveOrtho, Texts::FiveOrthoUncommon, "rate",
       Texts::FiveOrthoAtom, nullptr},
      {"*1~*(~*)~*~*(~*)~*~1", "5-membered meta ", {1, 2, 3}, Texts::FiveMeta, Texts::FiveMetaUncommon, "rate",
       Texts::FiveMetaAtom, nullptr},
      {"*1~*~*(~*)~*(~*)~*~*~1", "6-membered orto ", {1, 2, 3, 4}, Texts::SixOrtho, Texts::SixOrthoUncommon, "rate",
       Texts::SixOrthoAtom, nullptr},
      {"*1~*~*(~*)~*~*(~*)~*~1", "6-membered meta ", {1, 2, 3, 4}, Texts::SixMeta, Texts::SixMetaUncommon, "rare",
       Texts::SixMetaAtom, nullptr},
      {"*1~*(~*)~*~*~*(~*)~*~1", "6-membered para ", {1, 2, 3, 4}, Texts::SixPara, Texts::SixParaUncommon, "rate",
       Texts::SixParaAtom, "6-membered para: "},
  };
  return kinds[k];
}

}  // namespace

std::pair<int, int> KxScreenAddSubstitutionKind(KxSubSearchScreenCreatorBase& creator, KxScreenSubstitutionKind& kind,
                                                unsigned k) {
  const SubstitutionKindText& t = KindText(k);
  const std::string prefix = t.prefix;
  creator.SetElementMultiPattern(kind.kind.generic, t.generic, prefix, t.thresholds);
  creator.AddElementPatterns(kind.kind.common, t.pairPrefix ? t.pairPrefix : prefix, KxScreenTextStrings(t.pairs));
  KxScreenAppendPatterns(kind.kind.uncommon, KxScreenTextStrings(t.counted));
  const int uncommon = creator.AddFeatureBits(prefix + "uncommon", {1})[0].bit;
  const int rare = creator.AddFeatureBits(prefix + t.rare, {1})[0].bit;
  creator.AddElementPatterns(kind.atoms, prefix + "atom ", KxScreenTextStrings(t.atoms));
  const auto describe = [&](const KxScreenPatternBase& pattern) {
    KxScreenPendantRing ring;
    if (ring.Describe(pattern)) kind.pendantRings.push_back(ring);
  };
  describe(*kind.kind.generic);
  for (const KxScreenPatternList* list : {&kind.kind.common, &kind.kind.uncommon, &kind.atoms})
    for (const auto& pattern : *list) describe(*pattern);
  return {uncommon, rare};
}

void KxScreenKeepSubstitutionCounts(const KxMolBase& mol, const KxScreenSubstitutionKind (&kinds)[5]) {
  const KxScreenTargetScope::Facts* facts = KxFindScreenTargetFacts(mol);
  if (!facts || facts->grid) return;
  KxScreenPendantRingCounter counter(mol);
  for (const KxScreenSubstitutionKind& kind : kinds)
    for (const KxScreenPendantRing& ring : kind.pendantRings) {
      unsigned count = 0;
      if (counter.Count(ring, count)) ring.Pattern().KeepCount(mol, count);
    }
}

}  // namespace KxChem
