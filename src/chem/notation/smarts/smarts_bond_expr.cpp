// The bond expressions of the SMARTS parser: the same precedence as atom expressions, over
// the bond primitives; a run of terms ends at the first character that is none.
#include <cstring>

#include "chem/notation/smarts/smarts_scanner.h"
#include "chem/search/expr_nodes.h"

namespace KxChem {

namespace {

bool IsBondPrimitive(char c) { return c && std::strchr("-=#$:@~/\\", c); }

}  // namespace

KxSmartsRead KxSmartsParser::ReadBondLowAnd(KxSmartsTerm& out) {
  return ReadInfix(out, ';', &KxSmartsParser::ReadBondOr, true);
}

KxSmartsRead KxSmartsParser::ReadBondOr(KxSmartsTerm& out) {
  return ReadInfix(out, ',', &KxSmartsParser::ReadBondAndRun, false);
}

KxSmartsRead KxSmartsParser::ReadBondAndRun(KxSmartsTerm& out) {
  const KxSmartsRead first = ReadBondTerm(out);
  if (first != KxSmartsRead::Done) return first;
  for (;;) {
    const char c = *m_pos;
    const bool explicitAnd = c == '&';
    // The next atom, a ring-closure digit or a branch: left for the scan.
    if (!explicitAnd && c != '!' && !IsBondPrimitive(c)) break;
    if (explicitAnd) ++m_pos;
    KxSmartsTerm right;
    if (ReadBondTerm(right) != KxSmartsRead::Done || !Combine(out, std::move(right), true)) return KxSmartsRead::Failed;
  }
  return KxSmartsRead::Done;
}

KxSmartsRead KxSmartsParser::ReadBondTerm(KxSmartsTerm& out) {
  return ReadNegated(out, &KxSmartsParser::ReadBondPrimitive);
}

KxSmartsRead KxSmartsParser::ReadBondPrimitive(KxSmartsTerm& out) {
  const char c = *m_pos;
  KxExprBase* expr = nullptr;
  unsigned height = 1;
  switch (c) {
    case '-':
    case '=':
      expr = new KxAndExpr(new KxBondOrderExpr(c == '-' ? 1 : 2), new KxAromaticExpr(false));
      height = 2;
      break;
    case '#': expr = new KxBondOrderExpr(3); break;
    case '$': expr = new KxBondOrderExpr(4); break;
    case ':': expr = new KxAromaticExpr(true); break;
    case '@': expr = new KxRingExpr(true); break;
    case '~': expr = new KxConstExpr; break;
    case '/':
    case '\\': {
      // A doubled backslash (the escape of some string literals) is one backslash.
      if (c == '\\' && m_pos[1] == '\\') ++m_pos;
      const bool either = m_pos[1] == '?';
      if (either) ++m_pos;
      expr = new KxStereoExpr(c == '/' ? (either ? 6 : 2) : (either ? 5 : 1));
      break;
    }
    default:
      Fail(m_pos);
      return KxSmartsRead::NotRead;
  }
  ++m_pos;
  out.expr.reset(expr);
  out.height = height;
  return KxSmartsRead::Done;
}

}  // namespace KxChem
