// CIP priorities of a stereo centre's neighbours from a hierarchical tree grown outward one
// sphere at a time, ranked by atomic number (rule 1) and then mass number (rule 2), and the
// tetrahedral stereo a CIP descriptor stands for.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

constexpr int KxCIPRule1 = 1;
constexpr int KxCIPRule2 = 2;
constexpr unsigned KxCIPNodeLimit = 131072;

// One node of a CIP tree, one heap block each; a tree is freed whole by KxFreeCIPTree. Every
// walk over a tree uses explicit stacks: a tree of the node limit can be that many levels deep.
struct KxCIPNode {
  KxAtomBase* atom = nullptr;    // null for an implicit hydrogen
  int index = -1;                // the atom's index; -1 for an implicit hydrogen
  unsigned atomicNum = 1;        // 1 for an implicit hydrogen
  KxCIPNode* parent = nullptr;   // null at the root
  KxCIPNode* next = nullptr;     // next sibling
  KxCIPNode* children = nullptr; // head of the child list
  // On a branch of the root once it differs from its neighbours in the sorted list: nothing
  // below it is expanded or sorted again.
  bool distinguished = false;

  // Kept by KxExpandCIPTree while it grows the tree; nothing else reads them.
  unsigned depth = 0;              // 0 at the root
  KxCIPNode* jump = nullptr;       // an ancestor, for finding the ancestor at a depth in log steps
  KxCIPNode* branch = nullptr;     // the root's child it lies below (itself for that child)
  KxCIPNode* sameAtom = nullptr;   // the expanded node of the same atom made before it
  int tie = -1;                    // its class of nodes at its depth tied so far
  int tieFrom = -1;                // the class it was in before its class split last
  unsigned tieStep = 0;            // the growth step of that split
  unsigned tieRank = 0;            // its rank among the parts of the split, 0 the highest
  unsigned seen = 0;               // the growth step that last visited it as a parent
};

// Descriptor 1 stores tetrahedral value 3 ("Left"), 2 stores value 2 ("Right"), relative to the
// neighbours in decreasing CIP priority, exchanged when the tree's parity flag says so; the
// result of the atom's SetStereo. Any other descriptor, or a centre that cannot be ranked, gives
// false with the atom unchanged.
bool KxSetCIPStereo(KxMolBase& mol, KxAtomBase& atom, unsigned descriptor);
// The descriptor of the atom's stored tetrahedral stereo in the same numbers (2 R, 1 S); 0 when
// it has none for its CIP-ordered neighbours or cannot be ranked.
unsigned KxGetCIPStereo(const KxMolBase& mol, const KxAtomBase& atom);

// The centre's explicit neighbours in decreasing priority; parity is inverted when an implicit
// hydrogen, taken as the last of four, ranked at position 0 or 2. False, with nbrs and parity
// untouched, for a centre of the wrong degree (N and P count implicit hydrogens, other elements
// bonds only), an unrankable one (ties left after rule 2, no message) and an internal failure
// (with its "Internal CIP error: " warning).
bool KxBuildCIPTree(const KxMolBase& mol, const KxAtomBase& atom, std::vector<KxAtomBase*>& nbrs, bool& parity);

// Grows and ranks the tree below root until its branches are ranked: 0 when they are, 1 when
// ties remain, the node limit is passed or a node cannot be allocated. A root bond of order 2
// to the atom of index excluded is left out (-1 excludes nothing).
int KxExpandCIPTree(KxCIPNode* root, int excluded);

// Marks the root's branches that differ from both neighbours in the sorted list as
// distinguished; true when a tie between adjacent branches remains.
bool KxRankCIPBranches(KxCIPNode* root, int rule);

// Stable insertion sort into decreasing order of the list at head and, below it, of every child
// list; distinguished branches and what lies below them keep their order. The new head.
KxCIPNode* KxSortCIPTree(KxCIPNode* head, int rule);

// Signed: positive when the first ranks higher, negative when lower, 0 for a tie. A missing
// node ranks below a present one.
int KxCompareCIPNodes(const KxCIPNode* a, const KxCIPNode* b, int rule);
// The nodes, then their subtrees from depth 2.
int KxCompareCIPBranches(const KxCIPNode* a, const KxCIPNode* b, int rule);
// Lists a and b at depth, with the result of the comparison so far: the shallowest level that
// differs decides (as +-depth), within it the first difference in list order.
int KxCompareCIPSubtrees(const KxCIPNode* a, const KxCIPNode* b, int rule, int depth, int prior);

// Frees node, the siblings after it and all their descendants.
void KxFreeCIPTree(KxCIPNode* node);

}  // namespace KxChem
