// The tests of the five fragment-path groups (carbon branch, nitrogen, oxygen, sulfur,
// nitrogen-oxygen) that the Molecule, MDL and SMARTS creators share: a path of elements and
// bond codes, or a centre with branches, and the feature-table position each creator gives the
// test (-1 where it does not run it). Tests run in table order; each sets its feature when the
// fragment is present (fragment tests of the search, screen_fragment_tests.h).
#pragma once

#include <cstddef>
#include <vector>

namespace KxChem {

class KxMolBase;
class KxQMolBase;
class KxSubSearchScreen;

enum KxScreenCreatorColumn { KxScreenColumnMolecule = 0, KxScreenColumnMDL = 1, KxScreenColumnSMARTS = 2 };

struct KxScreenFragmentTest {
  int centre;  // 0 for a path
  int codes[11];  // the path, or the branches' bond codes and elements
  unsigned length;
  bool ringNeighbours;
  int position[3];  // by KxScreenCreatorColumn
};

struct KxScreenFragmentGroup {
  const KxScreenFragmentTest* tests;
  size_t count;
};

extern const KxScreenFragmentGroup KxScreenCarbonBranchTests;
extern const KxScreenFragmentGroup KxScreenNitrogenFragmentTests;
extern const KxScreenFragmentGroup KxScreenOxygenFragmentTests;
extern const KxScreenFragmentGroup KxScreenSulfurFragmentTests;
extern const KxScreenFragmentGroup KxScreenNitrogenOxygenFragmentTests;

// Runs the group's tests that the creator's column holds, setting the bit that features gives
// the test's position (features: the creator's feature-bit table).
void KxScreenSetFragmentGroupMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol,
                                          const KxScreenFragmentGroup& group, KxScreenCreatorColumn column,
                                          const std::vector<int>& features);
void KxScreenSetFragmentGroupQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query,
                                       const KxScreenFragmentGroup& group, KxScreenCreatorColumn column,
                                       const std::vector<int>& features);

}  // namespace KxChem
