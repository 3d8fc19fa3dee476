// Working state of one parse: the operand stack, the last values matched, and counter frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "select/predicate.h"

namespace KxSel {

struct ParserState {
  // Operator keywords counted per parenthesis level, so that each "and"/"or" run reduces
  // exactly its own operands.
  struct Frame {
    int32_t andCount = 0;
    int32_t orCount = 0;
    int32_t xorCount = 0;
  };

  ParserState();

  void PushOperand(PredicatePtr operand);
  // Throws SelectionError when the stack is empty.
  PredicatePtr PopOperand();
  Frame& TopFrame() { return frames.back(); }

  PredicateList operands;
  std::string textValue;
  std::vector<std::string> nameValues;
  int32_t integerValue = 0;
  int32_t previousInteger = 0;
  int32_t comparison = 0;
  float floatValue = 0.0f;
  float previousFloat = 0.0f;
  float radius = 0.0f;
  std::string pathChain;
  int32_t pathResidue = -1;
  std::string pathName;
  std::vector<Frame> frames;  // never empty: the bottom frame stays
  // Current depth of nested operands; bounded so that deep input cannot exhaust the stack.
  int32_t depth = 0;
};

}  // namespace KxSel
