// KxSmartsParser: the state of one SMARTS parse, on the caller's stack, and the expression
// terms its grammars build. Internal to the SMARTS parser.
//
// The scan and both expression grammars are loops: the only recursion is a recursive SMARTS
// "$(...)", which parses its inner text with a parser of its own, at most KxMaxRecursNesting
// levels deep. Every tree is measured as it grows and refused past KxMaxExprHeight levels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/model/query_expr.h"

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxQMolBase;

// KxParseSmarts for a text that depth recursive SMARTS enclose.
bool KxParseSmartsNested(KxQMolBase& query, const char* text, int flags, unsigned depth);

// A tree under construction and its height (a recursive node counted with its pattern's
// tallest tree, as the search measures it).
struct KxSmartsTerm {
  std::unique_ptr<KxExprBase> expr;
  unsigned height = 0;
};

// How an expression or one of its terms was read. NotRead: nothing was consumed (the
// primitive has reported the character); Failed: the expression fails, reported or, for the
// failures the language keeps silent, not.
enum class KxSmartsRead { Done, Failed, NotRead };

class KxSmartsParser {
 public:
  // depth: how many recursive SMARTS enclose this text (0 for the text a caller gives).
  KxSmartsParser(KxQMolBase& query, const char* text, int flags, unsigned depth);
  KxSmartsParser(const KxSmartsParser&) = delete;
  KxSmartsParser& operator=(const KxSmartsParser&) = delete;
  ~KxSmartsParser();

  // The scan and the end steps (title, directional bonds, reaction roles); not the passes of
  // the flags. On failure the open ring-closure bonds are deleted from the query.
  bool Parse();

 private:
  struct RingClosure {
    KxBondBase* bond;
    unsigned number;
  };

  bool Scan();
  bool Finish();
  bool ReadBondToken();
  bool ReadRingClosure();
  bool ReadBranchOpen();
  bool ReadBranchClose();
  bool ReadComponentBreak();
  // False with done set when the text's third ">" ends the parse without a report.
  bool ReadReactionArrow(bool& stop);
  bool ReadOrganicAtom();
  bool ReadBracketAtom();
  bool ReadChangeBlock(KxSmartsTerm& term);
  bool AddAtom(KxSmartsTerm& term, const char* text, size_t length, unsigned mapIdx, bool leaving);
  void UsePendingBond(KxBondBase* bond);

  // Atom expressions (smarts_atom_expr.cpp), lowest precedence first.
  KxSmartsRead ReadAtomLowAnd(KxSmartsTerm& out);
  KxSmartsRead ReadAtomOr(KxSmartsTerm& out);
  KxSmartsRead ReadAtomAndRun(KxSmartsTerm& out);
  KxSmartsRead ReadAtomTerm(KxSmartsTerm& out);
  KxSmartsRead ReadAtomPrimitive(KxSmartsTerm& out);
  KxSmartsRead ReadElementSymbol(KxSmartsTerm& out);
  KxSmartsRead ReadHydrogenCount(KxSmartsTerm& out);
  KxSmartsRead ReadRecursive(KxSmartsTerm& out);

  // Bond expressions (smarts_bond_expr.cpp).
  KxSmartsRead ReadBondLowAnd(KxSmartsTerm& out);
  KxSmartsRead ReadBondOr(KxSmartsTerm& out);
  KxSmartsRead ReadBondAndRun(KxSmartsTerm& out);
  KxSmartsRead ReadBondTerm(KxSmartsTerm& out);
  KxSmartsRead ReadBondPrimitive(KxSmartsTerm& out);

  // Both grammars. One precedence level: operands of the next level joined by op, to the left
  // (And when isAnd, else Or); a missing operand after an op fails the expression.
  using Level = KxSmartsRead (KxSmartsParser::*)(KxSmartsTerm& out);
  KxSmartsRead ReadInfix(KxSmartsTerm& out, char op, Level operand, bool isAnd);
  // Any number of "!" before a primitive; "!" before nothing fails the expression.
  KxSmartsRead ReadNegated(KxSmartsTerm& out, Level primitive);
  // A leaf as a term; left op right (And when isAnd, else Or) into left;
  // the nots read before a term wrapped around it. False (reported) past the height limit.
  static KxSmartsTerm Leaf(KxExprBase* expr);
  bool Combine(KxSmartsTerm& left, KxSmartsTerm&& right, bool isAnd);
  bool Negate(KxSmartsTerm& term, unsigned nots);
  // The digits at the position as a number of at most limit: 0 digits read (nothing moved), 1
  // read, -1 too large (reported).
  int ReadNumber(int64_t limit, int32_t& value);

  // Reports the error at the position and answers false (and its Failed twin).
  bool Fail(const char* at) const;
  KxSmartsRead FailRead(const char* at) const;

  KxQMolBase& m_query;
  const char* m_start;
  const char* m_pos;
  int m_flags;
  unsigned m_depth;
  KxAtomBase* m_current = nullptr;
  std::vector<KxAtomBase*> m_branches;
  std::vector<RingClosure> m_rings;

  // The scan variables.
  std::unique_ptr<KxExprBase> m_pending;
  std::string m_pendingText;
  unsigned m_nextGroup = 1;
  unsigned m_group = 0;
  unsigned m_part = 0;
  bool m_arrowSeen = false;
  std::vector<KxAtomBase*> m_atoms;
};

}  // namespace KxChem
