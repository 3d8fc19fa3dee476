// KxExprBase: the root of the match-condition trees that query atoms and bonds own, and the
// three-valued answer KxExprTriState that their tests give.
#pragma once

#include <cstdint>

namespace KxChem {

class KxAtomBase;
class KxBondBase;

// False 0, True 1, Unknown 2. The three constants exist once each and every test hands out a
// reference to one of them; a value made from any other number reads as Unknown in the
// combinators. Where a plain yes or no is needed, everything but False counts as yes.
class KxExprTriState {
 public:
  static const KxExprTriState False;
  static const KxExprTriState True;
  static const KxExprTriState Unknown;

  constexpr explicit KxExprTriState(int32_t value) : m_value(value) {}
  constexpr int32_t GetValue() const { return m_value; }
  constexpr bool operator==(const KxExprTriState& other) const { return m_value == other.m_value; }
  constexpr bool operator!=(const KxExprTriState& other) const { return m_value != other.m_value; }

 private:
  int32_t m_value;
};

// !True is False, !False is True, !Unknown is Unknown.
const KxExprTriState& operator!(const KxExprTriState& a);
// False && any is False; True && b is b; Unknown && False is False, else Unknown.
const KxExprTriState& operator&&(const KxExprTriState& a, const KxExprTriState& b);
// True || any is True; False || b is b; Unknown || True is True, else Unknown.
const KxExprTriState& operator||(const KxExprTriState& a, const KxExprTriState& b);

// A node of a match-condition tree. Nodes are immutable once built; a node that holds
// operands owns them. Whoever receives a CreateCopy owns it.
class KxExprBase {
 public:
  virtual ~KxExprBase() = default;
  // The tests read the target through the atom and bond interfaces and change nothing.
  virtual const KxExprTriState& IsEquivalent(const KxBondBase* bond) const = 0;
  virtual const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const = 0;
  // A deep copy: operands and owned objects are copied too.
  virtual KxExprBase* CreateCopy() const = 0;
  // The fixed kind id of the node class; stored files and the analyses dispatch on it.
  virtual int32_t GetKind() const = 0;

 protected:
  KxExprBase() = default;
  KxExprBase(const KxExprBase&) = default;
  KxExprBase& operator=(const KxExprBase&) = default;
};

// The tallest tree a query atom or bond keeps. Tests, copies, walks and analyses recurse once
// per level, so a tree from outside input is measured before anything recursive meets it.
constexpr unsigned KxMaxExprHeight = 256;

// Where the operands of a node are: And and Or have two, Not one (a null operand keeps its
// place), every other node none. The layer that defines the logical nodes registers it; a later
// registration replaces an earlier one and the previous one is returned.
using KxExprOperands = unsigned (*)(const KxExprBase& node, const KxExprBase* operands[2]);
KxExprOperands KxRegisterExprOperands(KxExprOperands operands);

// The number of levels of a tree (a lone node 1, null 0), measured without recursion. Counting
// stops past cap, which is then answered as cap + 1.
unsigned KxExprHeight(const KxExprBase* expr, unsigned cap = KxMaxExprHeight);

}  // namespace KxChem
