// The pattern texts of the Molecule screen ("Molecule SubSearch Screen"), list by list in the
// order its creator builds them. Lists named ...Uncommon, TwoAtomCommon and the branch-centre
// common lists carry no feature of their own: they only count.
#pragma once

#include "chem/search/screens/screen_texts.h"

namespace KxChem {
namespace KxMolScreenTexts {

// The fused ring and framework lists matter only for graphs with a ring system; the creator skips
// both otherwise.
extern const KxScreenTexts FusedRing;
extern const KxScreenTexts RingFramework;
// Five-rings come in three kinds, any, aromatic and saturated, and each list is paired with an
// Uncommon one. Six-rings repeat this.
extern const KxScreenTexts FiveRing;
extern const KxScreenTexts FiveRingUncommon;
extern const KxScreenTexts AromaticFiveRing;
extern const KxScreenTexts AromaticFiveRingUncommon;
extern const KxScreenTexts SaturatedFiveRing;
extern const KxScreenTexts SaturatedFiveRingUncommon;
extern const KxScreenTexts SixRing;
extern const KxScreenTexts SixRingUncommon;
extern const KxScreenTexts AromaticSixRing;
extern const KxScreenTexts AromaticSixRingUncommon;
extern const KxScreenTexts SaturatedSixRing;
extern const KxScreenTexts SaturatedSixRingUncommon;
// This list has no Uncommon partner, and the creator runs it as a plain list.
extern const KxScreenTexts AliphaticSixRing;
// Two atoms of a five-ring are either neighbours or one atom apart, so ortho and meta suffice
// here. A six-ring adds para for opposite atoms.
extern const KxScreenTexts FiveOrtho;
extern const KxScreenTexts FiveOrthoUncommon;
extern const KxScreenTexts FiveOrthoAtom;
extern const KxScreenTexts FiveMeta;
extern const KxScreenTexts FiveMetaUncommon;
extern const KxScreenTexts FiveMetaAtom;
extern const KxScreenTexts SixOrtho;
extern const KxScreenTexts SixOrthoUncommon;
extern const KxScreenTexts SixOrthoAtom;
extern const KxScreenTexts SixMeta;
extern const KxScreenTexts SixMetaUncommon;
extern const KxScreenTexts SixMetaAtom;
extern const KxScreenTexts SixPara;
extern const KxScreenTexts SixParaUncommon;
extern const KxScreenTexts SixParaAtom;
// The creator hands the first five fragment lists, carbon to nitrogen-oxygen, to the shared
// fragment group code in one call.
extern const KxScreenTexts CarbonFragment;
extern const KxScreenTexts NitrogenFragment;
extern const KxScreenTexts OxygenFragment;
extern const KxScreenTexts SulfurFragment;
extern const KxScreenTexts NitrogenOxygenFragment;
// From here to the halide list the creator runs the fragment lists one after another as plain
// patterns.
extern const KxScreenTexts NitrogenSulfurFragment;
extern const KxScreenTexts OxygenSulfurFragment;
extern const KxScreenTexts PhosphorusOxygenFragment;
extern const KxScreenTexts NitrogenOxygenSulfurFragment;
extern const KxScreenTexts HalideFragment;
extern const KxScreenTexts ThreeBranchCommon;
extern const KxScreenTexts ThreeBranchUncommon;
extern const KxScreenTexts FourBranchCommon;
extern const KxScreenTexts FourBranchUncommon;
// The two-atom lists accompany the any-bond pattern *~*, for which the creator sets two residual
// positions.
extern const KxScreenTexts TwoAtomCommon;
extern const KxScreenTexts TwoAtomUncommon;
// There is no separate common list for three-atom paths: this list fills that role as well as its
// own.
extern const KxScreenTexts ThreeAtomPath;
extern const KxScreenTexts ThreeAtomUncommonPath;
extern const KxScreenTexts FourAtomPath;
extern const KxScreenTexts FiveSixRingExoTemplates;
extern const KxScreenTexts OddRingExoTemplates;
extern const KxScreenTexts ThreeBranchTemplates;
extern const KxScreenTexts FourBranchTemplates;
// The exo lists have a different type from the lists above, so they cannot be passed where a
// KxScreenTexts is expected.
extern const KxScreenMultiTexts RingExo;
extern const KxScreenMultiTexts RingExoChain;

}  // namespace KxMolScreenTexts
}  // namespace KxChem
