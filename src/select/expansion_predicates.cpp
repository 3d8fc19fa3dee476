#include "select/expansion_predicates.h"

#include <utility>

namespace KxSel {

ByResPredicate::ByResPredicate(PredicatePtr child) : m_child(std::move(child)) {}
std::string ByResPredicate::ToString() const { return "byres " + m_child->ToString(); }

ByChainPredicate::ByChainPredicate(PredicatePtr child) : m_child(std::move(child)) {}
std::string ByChainPredicate::ToString() const { return "bychain " + m_child->ToString(); }

}  // namespace KxSel
