// The texts and names of the ring-substitution kinds; "orto" and "rate" are the stored names.
#include "chem/search/screens/ring_substitution_kinds.h"

#include <vector>

#include "chem/search/screen_creator_base.h"
#include "chem/search/screens/molecule_screen_texts.h"

namespace KxChem {
namespace {

// One row of the kind table. The three text lists are references, so a row owns only its
// thresholds and the lists must outlive the table.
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

// Answers row k of a table built on the first call and kept until the program ends, so the
// reference stays valid. The index is unchecked: k must be 0 to 4, and the row order is the
// numbering callers rely on.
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

// Each name is the row's prefix plus a suffix, so k = 4 registers "6-membered para uncommon" and
// "6-membered para rate". Only its pairs take the prefix with the colon. Moving a registering call
// changes the order of the names.
std::pair<int, int> KxScreenAddSubstitutionKind(KxSubSearchScreenCreatorBase& creator, KxScreenSubstitutionKind& kind,
                                                unsigned k) {
  const SubstitutionKindText& t = KindText(k);
  const std::string prefix = t.prefix;
  creator.SetElementMultiPattern(kind.kind.generic, t.generic, prefix, t.thresholds);
  creator.AddElementPatterns(kind.kind.common, t.pairPrefix ? t.pairPrefix : prefix, KxScreenTextStrings(t.pairs));
  // The creator is not passed here, so these patterns register no name with it; they serve the
  // residual count alone.
  KxScreenAppendPatterns(kind.kind.uncommon, KxScreenTextStrings(t.counted));
  const int uncommon = creator.AddFeatureBits(prefix + "uncommon", {1})[0].bit;
  const int rare = creator.AddFeatureBits(prefix + t.rare, {1})[0].bit;
  creator.AddElementPatterns(kind.atoms, prefix + "atom ", KxScreenTextStrings(t.atoms));
  return {uncommon, rare};
}

}  // namespace KxChem
