// The fragment-path group tests with each creator's feature positions (Molecule, MDL, SMARTS).
#include "chem/search/screens/fragment_group_tests.h"

#include <iterator>
#include <memory>

#include "chem/search/screen.h"
#include "chem/search/screen_fragment_tests.h"
#include "chem/search/screen_kept_values.h"
#include "platform/thread_memo.h"

namespace KxChem {

namespace {

// Names the thread's list of fragment codes.
struct FragmentCodes;

// Each row holds the centre element (0 for a path), the codes, how many of them count, the ring
// flag, and the positions for Molecule, MDL and SMARTS. With a centre, the codes come in pairs of
// bond and element: {2, 6, 1, 6, 1, 6} is a double bond to carbon and two single bonds to carbon.
// A bond code of 0 is the ~ of the row notes. The length has to match the codes written, since the
// unused rest of the array is zero and zero is itself a bond code.
const KxScreenFragmentTest kCarbonBranch[] = {
    {6, {2, 6, 1, 6, 1, 6}, 6, false, {99, 367, -1}},           // C(=C)(-C)-C
    {6, {0, 6, 0, 6, 0, 6, 0, 6}, 8, true, {100, 368, -1}},     // C(~C)(~C)(C)~C (in ring)
};

// A path starts and ends with an element, so its length is odd: three atoms and two bonds give 5.
// Rows with a centre have an even length instead, two codes per branch.
const KxScreenFragmentTest kNitrogen[] = {
    {0, {7, 1, 6, 1, 6}, 5, false, {-1, 369, 143}},             // N-C-C
    {0, {7, 1, 6, 2, 6}, 5, false, {101, 370, 144}},            // N-C=C
    {0, {7, 1, 6, 1, 7}, 5, false, {102, 371, 145}},            // N-C-N
    {0, {7, 1, 6, 2, 7}, 5, false, {103, 372, 146}},            // N-C=N
    {0, {6, 1, 7, 1, 7}, 5, false, {104, 373, 147}},            // C-N-N
    {0, {6, 1, 7, 2, 7}, 5, false, {105, 374, 148}},            // C-N=N
    {6, {1, 6, 1, 6, 1, 7}, 6, false, {106, 375, 149}},         // C(-C)(-C)-N
    {6, {2, 6, 1, 6, 1, 7}, 6, false, {107, 376, 150}},         // C(=C)(-C)-N
    {6, {0, 6, 0, 6, 2, 7}, 6, false, {108, 377, 151}},         // C(~C)(~C)=N
    {7, {1, 6, 1, 6, 1, 6}, 6, false, {-1, 378, 152}},          // N(-C)(-C)-C
    {6, {0, 6, 0, 6, 0, 7}, 6, true, {109, 379, 153}},          // C(~C)(~C)~N (in ring)
    {6, {0, 6, 0, 7, 0, 7}, 6, true, {110, 380, 154}},          // C(~C)(~N)~N (in ring)
    {7, {0, 6, 0, 6, 0, 6}, 6, true, {111, 381, 155}},          // N(~C)(~C)~C (in ring)
};

// O=C~C~C~C=O has six atoms and five bonds, so 11 codes, which fills the codes array; a longer
// path needs a larger array in KxScreenFragmentTest.
const KxScreenFragmentTest kOxygen[] = {
    {0, {8, 1, 6, 1, 6}, 5, false, {112, 382, 156}},                  // O-C-C
    {0, {8, 1, 6, 2, 6}, 5, false, {113, 383, 157}},                  // O-C=C
    {0, {8, 1, 6, 1, 8}, 5, false, {114, 384, 158}},                  // O-C-O
    {0, {8, 1, 6, 2, 8}, 5, false, {115, 385, 159}},                  // O-C=O
    {0, {8, 2, 6, 1, 6, 2, 6}, 7, false, {116, 386, 160}},            // O=C-C=C
    {0, {8, 1, 6, 1, 6, 1, 8}, 7, false, {117, 387, 161}},            // O-C-C-O
    {0, {8, 2, 6, 1, 6, 2, 8}, 7, false, {118, 388, 162}},            // O=C-C=O
    {0, {8, 2, 6, 0, 6, 0, 6, 0, 6, 2, 8}, 11, false, {119, 389, 163}},  // O=C~C~C~C=O
    {6, {1, 6, 1, 6, 1, 8}, 6, false, {120, 390, 164}},               // C(-C)(-C)-O
    {6, {1, 6, 1, 6, 2, 8}, 6, false, {121, 391, 165}},               // C(-C)(-C)=O
    {6, {2, 6, 1, 6, 1, 8}, 6, false, {122, 392, 166}},               // C(=C)(-C)-O
    {6, {1, 6, 2, 8, 1, 8}, 6, false, {123, 393, 167}},               // C(-C)(=O)-O
    {6, {0, 6, 0, 6, 0, 8}, 6, true, {124, 394, 168}},                // C(~C)(~C)~O (in ring)
};

const KxScreenFragmentTest kSulfur[] = {
    {0, {16, 0, 6, 0, 16}, 5, false, {125, 395, 169}},   // S~C~S
    {6, {1, 6, 1, 6, 1, 16}, 6, false, {126, 396, 170}},  // C(-C)(-C)-S
};

// The MDL and SMARTS positions rise by one per row, 397 to 406 and 171 to 180, while the Molecule
// column numbers just the rows it runs: 127, 128, two rows of -1, then 129. The three positions of
// a new row therefore have to be worked out separately.
const KxScreenFragmentTest kNitrogenOxygen[] = {
    {0, {7, 1, 6, 1, 8}, 5, false, {127, 397, 171}},     // N-C-O
    {0, {7, 1, 6, 2, 8}, 5, false, {128, 398, 172}},     // N-C=O
    {0, {7, 2, 6, 2, 8}, 5, false, {-1, 399, 173}},      // N=C=O
    {0, {8, 2, 7, 1, 8}, 5, false, {-1, 400, 174}},      // O=N-O
    {0, {8, 1, 7, 1, 6}, 5, false, {129, 401, 175}},     // O-N-C
    {0, {8, 2, 7, 1, 6}, 5, false, {-1, 402, 176}},      // O=N-C
    {6, {1, 7, 2, 8, 1, 8}, 6, false, {-1, 403, 177}},   // C(-N)(=O)-O
    {6, {1, 6, 2, 8, 1, 7}, 6, false, {130, 404, 178}},  // C(-C)(=O)-N
    {7, {1, 6, 2, 8, 1, 8}, 6, false, {-1, 405, 179}},   // N(-C)(=O)-O
    {6, {1, 7, 1, 7, 2, 8}, 6, false, {131, 406, 180}},  // C(-N)(-N)=O
};

}  // namespace

// The count comes from the array itself, so a row added to a table reaches both the group and the
// slot total in TestSlot without further edits.
const KxScreenFragmentGroup KxScreenCarbonBranchTests = {kCarbonBranch, std::size(kCarbonBranch)};
const KxScreenFragmentGroup KxScreenNitrogenFragmentTests = {kNitrogen, std::size(kNitrogen)};
const KxScreenFragmentGroup KxScreenOxygenFragmentTests = {kOxygen, std::size(kOxygen)};
const KxScreenFragmentGroup KxScreenSulfurFragmentTests = {kSulfur, std::size(kSulfur)};
const KxScreenFragmentGroup KxScreenNitrogenOxygenFragmentTests = {kNitrogenOxygen, std::size(kNitrogenOxygen)};

namespace {

// The kept answer of each test on a molecule (screen_kept_values.h), which every creator's column
// asks alike: the slots of the groups' tests follow one another in the order of the groups here.
// ~0u for a group of none of them.
uint32_t TestSlot(const KxScreenFragmentGroup& group, size_t i) {
  // A group added to this list has to be added to the sum below as well, or its slots would run
  // past the block asked for.
  static const KxScreenFragmentGroup* const groups[] = {&KxScreenCarbonBranchTests, &KxScreenNitrogenFragmentTests,
                                                        &KxScreenOxygenFragmentTests, &KxScreenSulfurFragmentTests,
                                                        &KxScreenNitrogenOxygenFragmentTests};
  // Being static, this runs once, on the first call. The tables hold 2 + 13 + 13 + 2 + 10 = 40
  // tests, so one block of 40 slots is asked for.
  static const uint32_t first = KxScreenKeptSlots(uint32_t(
      std::size(kCarbonBranch) + std::size(kNitrogen) + std::size(kOxygen) + std::size(kSulfur) +
      std::size(kNitrogenOxygen)));
  uint32_t slot = first;
  // Steps over whole groups until the table matches: row 3 of the oxygen group gets first + 2 + 13
  // + 3 = first + 18. The table pointer is compared, not the address of the group, so a copy of a
  // group finds the same slots.
  for (const KxScreenFragmentGroup* g : groups) {
    if (g->tests == group.tests) return slot + uint32_t(i);
    slot += uint32_t(g->count);
  }
  return ~0u;
}

}  // namespace

void KxScreenSetFragmentGroupMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol,
                                          const KxScreenFragmentGroup& group, KxScreenCreatorColumn column,
                                          const std::vector<int>& features) {
  KxScreenTargetScope::Facts* facts = KxFindScreenTargetFacts(mol);
  // The thread's list keeps its room from one molecule to the next.
  std::unique_ptr<std::vector<int>> own;
  std::vector<int>& codes = KxPlatform::KxThreadObject<std::vector<int>, FragmentCodes>(own);
  for (size_t i = 0; i < group.count; ++i) {
    const KxScreenFragmentTest& t = group.tests[i];
    // A position of -1 has to be skipped before it is used as an index into features.
    if (t.position[column] < 0) continue;
    // The search sits in a lambda so that it can be handed to the kept-value lookup or called
    // directly. Its yes or no becomes 1 or 0, the form in which the answer is kept.
    auto test = [&] {
      codes.assign(t.codes, t.codes + t.length);
      return unsigned(t.centre ? KxScreenHasBranchedFragment(mol, t.centre, codes, t.ringNeighbours)
                               : KxScreenHasPathFragment(mol, codes));
    };
    // The slot depends on the group and row but not on the column, so creators that share a test
    // share its answer. With no facts for this molecule, or a group that TestSlot does not know,
    // the test runs directly.
    const uint32_t slot = facts ? TestSlot(group, i) : ~0u;
    const bool found = (slot != ~0u ? KxScreenKeptValue(*facts, slot, test) : test()) != 0;
    screen.SetBitIf(static_cast<unsigned>(features[t.position[column]]), found);
  }
}

// Mirrors the molecule version row by row, with the query matchers in place of the molecule ones
// and no kept answers. Both have to read the same row, column and feature table, so that a bit
// stands for the same fragment on either side.
void KxScreenSetFragmentGroupQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query,
                                       const KxScreenFragmentGroup& group, KxScreenCreatorColumn column,
                                       const std::vector<int>& features) {
  std::vector<int> codes;
  for (size_t i = 0; i < group.count; ++i) {
    const KxScreenFragmentTest& t = group.tests[i];
    if (t.position[column] < 0) continue;
    codes.assign(t.codes, t.codes + t.length);
    const bool found = t.centre ? KxScreenQueryHasBranchedFragment(query, t.centre, codes, t.ringNeighbours)
                                : KxScreenQueryHasPathFragment(query, codes);
    screen.SetBitIf(static_cast<unsigned>(features[t.position[column]]), found);
  }
}

}  // namespace KxChem
