/*
 * Turns a predicate tree into the string under which EvaluationContext keeps neighbour sets and
 * whole-molecule answers. CacheKey recurses from the given node: logical, distance and other
 * one-child nodes become parenthesised groups around their children's keys, leaves become
 * square-bracketed clauses. Nothing is cached here, so each call walks the whole sub-tree again.
 */
#include "select/cache_key.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "select/distance_predicates.h"
#include "select/numeric_predicates.h"
#include "select/predicate.h"
#include "select/text_predicates.h"

namespace KxSel {
namespace {

// The byte count before the colon marks where the value ends, so a pattern holding spaces or
// brackets can't pass for key syntax: "name" with CA gives "[name 2:CA]".
std::string Counted(const char* keyword, const std::string& value) {
  return std::string("[") + keyword + " " + std::to_string(value.size()) + ":" + value + "]";
}

// The radius of a distance node, or a negative value for any other node.
float RadiusOf(const Predicate& p) {
  if (auto* around = dynamic_cast<const AroundPredicate*>(&p)) return around->GetRadius();
  if (auto* expand = dynamic_cast<const ExpandPredicate*>(&p)) return expand->GetRadius();
  if (auto* beyond = dynamic_cast<const BeyondPredicate*>(&p)) return beyond->GetRadius();
  // No real radius is negative, since the node constructors refuse one through CheckRadius.
  return -1.0f;
}

std::string Operator(const char* keyword, const PredicateList& children) {
  std::vector<std::string> keys;
  keys.reserve(children.size());
  for (const PredicatePtr& child : children) keys.push_back(CacheKey(*child));
  // Sorting the finished keys, not the nodes, makes "b or a" and "a or b" equal; repeated operands
  // stay repeated.
  std::sort(keys.begin(), keys.end());
  std::string out = std::string("(") + keyword;
  for (const std::string& key : keys) out += " " + key;
  return out + ")";
}

}  // namespace

std::string ExactFloatText(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating null, so the string is built from the end pointer it returns.
  return std::string(buffer, result.ptr);
}

std::string CacheKey(const Predicate& p) {
  const PredicateList children = p.GetChildren();
  // These return before the one-child test below, so an "and" with a single operand still keeps
  // its keyword.
  switch (p.GetType()) {
    case PredicateType_AND: return Operator("and", children);
    case PredicateType_OR: return Operator("or", children);
    default: break;
  }
  if (children.size() == 1) {
    // Not, expansions and distance nodes: the canonical text without its child, whose own
    // key follows in brackets; a radius is written exactly.
    const float radius = RadiusOf(p);
    std::string head = p.GetType() == PredicateType_NOT        ? "not"
                       : p.GetType() == PredicateType_BY_RES   ? "byres"
                       : p.GetType() == PredicateType_BY_CHAIN ? "bychain"
                       : p.GetType() == PredicateType_AROUND   ? "around"
                       : p.GetType() == PredicateType_EXPAND   ? "expand"
                       : p.GetType() == PredicateType_BEYOND   ? "beyond"
                                                               : "type" + std::to_string(p.GetType());
    // A radius of -0 passes this test too, and is written "-0". Around with radius 5 over name CA
    // gives "(around 5 [name 2:CA])".
    if (radius >= 0.0f) head += " " + ExactFloatText(radius);
    return "(" + head + " " + CacheKey(*children.front()) + ")";
  }
  if (auto* name = dynamic_cast<const NamePredicate*>(&p)) return Counted("name", name->GetPattern());
  if (auto* resn = dynamic_cast<const ResnPredicate*>(&p)) return Counted("resn", resn->GetPattern());
  if (auto* chain = dynamic_cast<const ChainPredicate*>(&p)) return Counted("chain", chain->GetValue());
  if (auto* alt = dynamic_cast<const AltPredicate*>(&p)) return Counted("alt", alt->GetValue());
  if (auto* elem = dynamic_cast<const ElemPredicate*>(&p))
    return "[elem " + std::to_string(elem->GetAtomicNum()) + "]";
  if (auto* b = dynamic_cast<const BFactorPredicate*>(&p)) {
    const Comparison<float>& c = b->GetComparison();
    return "[b " + std::to_string(static_cast<int>(c.kind)) + " " + ExactFloatText(c.value) + " " +
           ExactFloatText(c.upper) + "]";
  }
  // Keywords and integer clauses: the canonical text says all that selects.
  return "[" + p.ToString() + "]";
}

}  // namespace KxSel
