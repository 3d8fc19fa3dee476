/*
 * Answers the leaf tests of a query tree for a single atom or bond. Apart from stereo, a test
 * compares one property of the target with the value held in the node and hands the result to
 * KxExprAnswer, which yields a tri-state reference. Stereo nodes can't be settled from one atom or
 * bond, so they answer Unknown and are worked out in stereo_match.cpp. No test changes the node or
 * the target.
 */
#include "chem/search/shared_exprs.h"

#include <cstring>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/search/expr_answer.h"

namespace KxChem {

namespace {
// Same length and bytes, so a stored text with a NUL inside matches no type.
bool SameText(const std::string& stored, const char* text) {
  // A null type text counts as empty, so it matches a node that stores an empty string and no
  // other.
  if (!text) return stored.empty();
  const size_t n = std::strlen(text);
  // Comparing lengths first keeps memcmp within both buffers.
  return n == stored.size() && std::memcmp(text, stored.data(), n) == 0;
}
}  // namespace

const KxExprTriState& KxAromaticExpr::IsEquivalent(const KxBondBase* bond) const {
  return KxExprAnswer(bond->IsAromatic() == m_aromatic);
}
const KxExprTriState& KxAromaticExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(atom->IsAromatic() == m_aromatic);
}

const KxExprTriState& KxRingExpr::IsEquivalent(const KxBondBase* bond) const {
  return KxExprAnswer(bond->IsInRing() == m_inRing);
}
const KxExprTriState& KxRingExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(atom->IsInRing() == m_inRing);
}

const KxExprTriState& KxStereoExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::Unknown; }
const KxExprTriState& KxStereoExpr::IsEquivalent(const KxAtomBase*) const { return KxExprTriState::Unknown; }

const KxExprTriState& KxIntTypeExpr::IsEquivalent(const KxBondBase* bond) const {
  return KxExprAnswer(bond->GetIntType() == m_type);
}
const KxExprTriState& KxIntTypeExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(atom->GetIntType() == m_type);
}

const KxExprTriState& KxStringTypeExpr::IsEquivalent(const KxBondBase* bond) const {
  return KxExprAnswer(SameText(m_type, bond->GetType()));
}
const KxExprTriState& KxStringTypeExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(SameText(m_type, atom->GetType()));
}

}  // namespace KxChem
