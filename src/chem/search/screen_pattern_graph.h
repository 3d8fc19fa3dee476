// A small compiled screen pattern read as numbered atoms and the bonds between them, for the
// screens' own walks and shapes over it.
#pragma once

#include <cstdint>
#include <vector>

namespace KxChem {

class KxQAtomBase;
class KxQBondBase;
class KxQMolBase;

struct KxScreenPatternGraph {
  struct Bond {
    const KxQBondBase* bond;
    uint32_t u, v;  // the numbers of its ends
  };
  // The atoms in GetQAtoms order, numbered from 0, and the bonds in GetQBonds order.
  std::vector<const KxQAtomBase*> atoms;
  std::vector<Bond> bonds;
};

// The most atoms KxReadScreenPatternGraph reads.
constexpr uint32_t kScreenPatternGraphMostAtoms = 32;

// Reads pattern into out; false when it has more than maxAtoms (at most
// kScreenPatternGraphMostAtoms) atoms, a bond without two distinct atoms of the pattern at its
// ends, or two bonds on one pair of atoms.
bool KxReadScreenPatternGraph(const KxQMolBase& pattern, uint32_t maxAtoms, KxScreenPatternGraph& out);

}  // namespace KxChem
