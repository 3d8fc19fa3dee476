/*
 * Moves predicate nodes on and off the operand stack of one parse, last in, first out.
 */
#include "select/parser_state.h"

#include <utility>

#include "select/selection_error.h"

namespace KxSel {

// Starts with one frame because TopFrame calls back() without a check.
ParserState::ParserState() : frames(1) {}

void ParserState::PushOperand(PredicatePtr operand) { operands.push_back(std::move(operand)); }

PredicatePtr ParserState::PopOperand() {
  if (operands.empty()) throw SelectionError("Internal parser error: operand stack underflow");
  PredicatePtr top = std::move(operands.back());
  operands.pop_back();
  return top;
}

}  // namespace KxSel
