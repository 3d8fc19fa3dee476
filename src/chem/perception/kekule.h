// Kekulé forms: integer orders 1 or 2 for bonds marked aromatic, by a backtracking matching.
#pragma once

#include <vector>

namespace KxChem {

class KxBondBase;
class KxMolBase;

// Working state of the search, indexed by atom and bond index.
struct KxKekuleState {
  enum : unsigned char { NotInvolved = 0, NeedsDouble = 1, Satisfied = 2 };
  std::vector<unsigned char> atoms;
  std::vector<KxBondBase*> candidates;  // null where a bond is no candidate
  std::vector<unsigned char> decided;
  std::vector<unsigned char> orders;  // 1 or 2, chosen for the candidates
};

// Gives every bond of integer type 5 order 1 or 2 and every bond of type 1 to 4 that order;
// true when all aromatic bonds found a consistent assignment. Aromatic flags and integer
// types are left as they are.
bool KxKekulize(KxMolBase& mol);

// Solves every group of undecided candidates connected through undecided candidates on its
// own; true when every group succeeded. Leaves the choices in state.orders.
bool KxKekulizeByComponents(KxKekuleState& state);

}  // namespace KxChem
