// The state of one question to a substructure search: images of the pattern's atoms and bonds,
// the used flags of the target's atoms, the component labels, the collected matches and the
// choice points of the walk. Made per question on the asking thread and never shared.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "chem/search/kept_atom_sets.h"
#include "chem/search/match_target.h"
#include "chem/search/used_flags.h"
#include "platform/temp_array.h"
#include "system/iter_base.h"

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMatchBase;
class KxMolBase;
class KxSubSearchImpl;
struct KxPlanStep;

namespace KxMatchMode {
constexpr int All = 0;
constexpr int Unique = 1;
constexpr int Single = 2;
}  // namespace KxMatchMode

// One choice point: the step it performs, where its candidates stand, and what it placed.
// With a target view the candidates are the view's ranges and the iterators are not set.
struct KxMatchFrame {
  const KxPlanStep* step;
  KxIterBase<KxAtomBase>* roots;  // root step: the target's atoms
  KxIterBase<KxBondBase>* bonds;  // extension step: the placed atom's bonds
  KxAtomBase* placed;
  uint32_t placedIdx;  // placed's index
  uint32_t placing;    // the pattern atom the step places
  const KxMatchSlot* rootAt;
  const KxMatchSlot* rootEnd;
  const KxMatchArc* arcAt;
  const KxMatchArc* arcEnd;
};

class KxMatchRun {
 public:
  // Scratch for the search's pattern on target; collector null for mode single, and in the other
  // modes for a run that only counts its matches (in counted).
  KxMatchRun(const KxSubSearchImpl& search, const KxMolBase& target, int mode,
             std::vector<KxMatchBase*>* collector);
  // The same with the target's view (KxFindMatchTargetView(target)) already found.
  KxMatchRun(const KxSubSearchImpl& search, const KxMolBase& target, const KxMatchTargetView* view, int mode,
             std::vector<KxMatchBase*>* collector);
  // Clears every used flag still set (the flags are lent cleared and given back cleared) and
  // drops open choice points, also when the walk ended by an exception.
  ~KxMatchRun();
  KxMatchRun(const KxMatchRun&) = delete;
  KxMatchRun& operator=(const KxMatchRun&) = delete;

  // Places a target atom as the image of a pattern atom before the walk (AtomMatch's anchor).
  void Anchor(unsigned patternIdx, KxAtomBase* atom);

  // Whether the completed images cover a target atom set collected before; if not, records it.
  bool SeenAtomSet();

  const KxSubSearchImpl& search;
  const KxMolBase& target;
  const int mode;
  std::vector<KxMatchBase*>* const collector;
  // The view of a scope open on the target, or null.
  const KxMatchTargetView* const view;
  KxAtomBase** atomImages;  // by pattern atom index
  KxBondBase** bondImages;  // by pattern bond index
  uint32_t* imageIdx;       // by pattern atom index: the index of its image, when placed
  uint8_t* used;            // by target atom index
  unsigned usedSize = 0;
  KxMatchFrame* frames;     // one per root or extension step at most
  unsigned numFrames = 0;
  unsigned componentCount = 0;
  std::vector<unsigned> components;  // by target atom index, with component constraints only
  uint64_t placements = 0;
  size_t counted = 0;
  // The most matches the run collects or counts (0: no limit), the search's own unless the
  // question caps it lower.
  size_t limit = 0;
  bool cut = false;
  // The plan to walk: without a collector and a placement cap the order of the matches is not
  // seen, and the search's free plan answers; else its main plan. An anchored run walks the
  // anchored plan instead.
  const KxPlanStep* plan = nullptr;
  // Whether placements keep the pattern's symmetry order: only while counting unique matches or
  // asking whether one exists, on the free plan, without an anchor, where one placement of each
  // symmetric set answers the same.
  bool symmetry = false;

 private:
  KxPlatform::KxTempArray m_scratch;
  KxUsedFlagsLease m_usedLease;
  unsigned m_anchor = ~0u;
  // Unique mode: the target atom sets of the matches kept.
  KxKeptAtomSets m_kept;
};

}  // namespace KxChem
