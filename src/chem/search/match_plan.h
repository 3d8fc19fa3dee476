// The match plan: the order in which a substructure search places pattern atoms on target atoms
// and checks pattern bonds, as a linked list of steps built once per pattern.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chem/search/match_words.h"

namespace KxChem {

class KxExprBase;
class KxQAtomBase;

namespace KxPlanStepKind {
// Places a pattern atom on any unused target atom: the first atom of each pattern component.
constexpr int32_t Root = 1;
// A bond neither of whose atoms is placed; no ordering makes one, and the matcher fails on it.
constexpr int32_t Unplaced = 2;
// Checks a bond between two placed atoms.
constexpr int32_t Closure = 3;
// Places an atom on a neighbour of a placed atom, across the walked bond.
constexpr int32_t Extension = 4;
}  // namespace KxPlanStepKind

// One step. Indices are pattern atom and bond indices; expressions belong to the pattern.
//   root:      first = the atom
//   extension: first = the placed atom, second = the atom placed here, bond = the bond walked
//   closure:   first, second = the bond's begin and end atoms, bond = the bond checked
struct KxPlanStep {
  int32_t kind = 0;
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t bond = 0;
  const KxExprBase* atomExpr = nullptr;
  const KxExprBase* bondExpr = nullptr;
  KxPlanStep* next = nullptr;
  // Root and extension: the element the atom expression fixes, 0 when it fixes none. With a
  // target view a root is offered only the atoms of that element, and an extension skips the
  // other neighbours before testing the expression.
  int32_t element = 0;
  // Root and extension: how many distinct neighbours the placed atom has in the pattern. Their
  // images are distinct neighbours of its image, so a target atom with fewer bonds cannot
  // hold it.
  uint32_t neighbours = 0;
  // The atom (bond) expression admits every target atom (bond): the walk does not ask it.
  bool anyAtom = false;
  bool anyBond = false;
  // How a walk over a target view tests the atom (bond): KxViewCheck below. The word tests are
  // the expressions compiled (match_words.h); an extension's leaves out the element, which that
  // walk checks before.
  uint8_t viewAtomCheck = 0;
  uint8_t viewBondCheck = 0;
  KxWordTest atomTest;
  KxWordTest bondTest;
};

namespace KxViewCheck {
// Nothing to test.
constexpr uint8_t Open = 0;
// The word test; the expression only for an inexact word.
constexpr uint8_t Word = 1;
// The expression.
constexpr uint8_t Expr = 2;
}  // namespace KxViewCheck

// The orders in which a plan places the atoms, each component from its root on.
enum class KxPlanOrder {
  // The first atom as root, then level by level (breadth first): the anchored plan.
  First,
  // The preferred root (KxQAtomRootLess), then level by level with the preferred atoms first
  // in each; a hydrogen on an atom of another fixed element is deferred to the end: the main
  // plan.
  Preferred,
  // As Preferred, but among equal roots the one with more neighbours, and then always the atom
  // with the most bonds to atoms placed (KxSubSearchImpl::OrderAtoms).
  Tightest,
};

// Sets the steps' anyAtom and anyBond, their view checks and their word tests from their
// expressions, for plans of one pattern (atom and bond indices below atomSlots and bondSlots):
// each atom's and bond's expression is compiled once for all of them.
void KxMarkOpenTests(const std::vector<KxPlanStep*>& plans, unsigned atomSlots, unsigned bondSlots);

// The cells of a search's plans, in blocks: one of the size reserved for the cells the plans
// are known to need, more of 64 when they need more; all live until the pool is destroyed.
class KxPlanStepPool {
 public:
  static constexpr size_t BlockSize = 64;

  KxPlanStepPool() = default;
  KxPlanStepPool(const KxPlanStepPool&) = delete;
  KxPlanStepPool& operator=(const KxPlanStepPool&) = delete;

  // Room for n more cells without another block after this one.
  void Reserve(size_t n);
  // A fresh, value-initialised step.
  KxPlanStep* Take();

 private:
  void AddBlock(size_t n);

  std::vector<std::unique_ptr<KxPlanStep[]>> m_blocks;
  size_t m_blockSize = 0;
  size_t m_usedInBlock = 0;
};

// True when pattern atom a is preferred to b as a root (and within a level): the smaller
// root weight (stereo atoms 500), then a fixed aromatic atom, then a fixed non-zero charge
// where b's is 0. A strict weak order.
bool KxQAtomRootLess(const KxQAtomBase& a, const KxQAtomBase& b);

// The data the preference reads from one atom's expression.
struct KxRootKey {
  uint32_t weight = 0;
  bool aromatic = false;
  int32_t charge = 0;
};
KxRootKey KxGetRootKey(const KxQAtomBase& atom);
bool KxRootKeyLess(const KxRootKey& a, const KxRootKey& b);

}  // namespace KxChem

namespace KxChem {

// Generic-data tags on pattern atoms: the match order number (int, on atoms and bonds of a
// search's private pattern) and the SMARTS component-level group number (unsigned, 0 outside
// groups).
constexpr unsigned KxTagMatchOrder = 49;
constexpr unsigned KxTagComponentGroup = 56;

}  // namespace KxChem
