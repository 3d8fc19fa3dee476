/*
 * Turns SMARTS text into a query molecule in one pass from left to right. Scan picks a reader by
 * the current character, and each reader moves the shared position forward or fails. The atom to
 * attach to, the bond waiting for its second atom, the open branches, the open rings and the
 * reaction part are kept in members between readers. Expression trees are built from ReadInfix,
 * ReadNegated, Combine and Negate, which also limit their height. Finish then refuses what is
 * still open and does the work that needs the whole pattern, and the optional passes follow only
 * on success.
 */
#include "chem/notation/smarts/smarts_parser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_passes.h"
#include "chem/notation/smarts/smarts_scanner.h"
#include "chem/search/expr_nodes.h"
#include "chem/search/match_plan.h"
#include "chem/search/query_rewrite.h"
#include "chem/search/query_tags.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_parse.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

const char* KxGetSmartsExprTagName() { return "SMARTSExpr"; }

// Looked up on the first call and then kept. Atoms and bonds carry the text they were written with
// under this tag.
unsigned KxSmartsExprTag() {
  static const unsigned tag = KxSystem::KxGetTag(KxGetSmartsExprTagName());
  return tag;
}

namespace {

unsigned LeavingGroupTag() {
  static const unsigned tag = KxSystem::KxGetTag(KxGetLeavingGroupTagName());
  return tag;
}

// Includes "!", since a bond expression may begin with a negation. The test of c is needed because
// strchr also finds the terminating NUL.
bool IsBondTokenStart(char c) { return c && std::strchr("!#$-/:=@\\~", c); }

using KxSystem::KxIsDigit;

// Registers the parser during static initialization; the comma expression only gives the constant
// a value.
[[maybe_unused]] const bool kParserRegistered = (KxRegisterSmartsParser(&KxParseSmarts), true);

}  // namespace

// The outermost pattern has depth 0; each "$(...)" inside it parses one deeper.
bool KxParseSmarts(KxQMolBase& query, const char* text, int flags) {
  return KxParseSmartsNested(query, text, flags, 0);
}

bool KxParseSmartsNested(KxQMolBase& query, const char* text, int flags, unsigned depth) {
  // A null or empty text succeeds and leaves the query untouched, without even the source tag.
  if (!text || !*text) return true;
  bool ok = KxSmartsParser(query, text, flags, depth).Parse();
  // The passes add to the expressions of a complete graph, so they are skipped after a failure.
  // The source tag below is set either way.
  if (ok && (flags & KxSmartsRingPass)) KxSmartsAddRingTests(query);
  if (ok && (flags & KxSmartsMinDegreePass)) KxAddMinDegreeExprs(query);
  query.SetData<unsigned>(KxQuerySourceTag(), 3u);
  return ok;
}

// The text is not copied: it must outlive the parser, and its start is kept for the error reports
// and the title.
KxSmartsParser::KxSmartsParser(KxQMolBase& query, const char* text, int flags, unsigned depth)
    : m_query(query), m_start(text), m_pos(text), m_flags(flags), m_depth(depth) {}

KxSmartsParser::~KxSmartsParser() = default;

// After a failure the atoms and the finished bonds read so far stay in the query; only the
// half-made ring bonds are removed.
bool KxSmartsParser::Parse() {
  if (Scan() && Finish()) return true;
  // A bond still waiting for its ring to close has one end only: no caller may meet it.
  for (const RingClosure& r : m_rings) m_query.DeleteBond(r.bond);
  m_rings.clear();
  return false;
}

// Reports the text with a caret under the position given, which must lie within it: for "C)" one
// blank goes before the caret. The text is passed as an argument, never as the format, because
// SMARTS itself uses "%". The result is false so that callers can return it directly.
bool KxSmartsParser::Fail(const char* at) const {
  KxWarning("Unable to parse SMARTS");
  KxWarning("%s", m_start);
  const std::string blanks(static_cast<size_t>(at - m_start), ' ');
  KxWarning("%s^", blanks.c_str());
  return false;
}

// The same report for the expression readers, whose result has three values.
KxSmartsRead KxSmartsParser::FailRead(const char* at) const {
  Fail(at);
  return KxSmartsRead::Failed;
}

// Stops at the end of the text or at the first blank, after which the title begins. Every reader
// that succeeds must have moved the position, or this loop would not end.
bool KxSmartsParser::Scan() {
  while (*m_pos && *m_pos != ' ' && *m_pos != '\t') {
    const char c = *m_pos;
    bool ok = true;
    if (IsBondTokenStart(c)) {
      ok = ReadBondToken();
    } else if (KxIsDigit(c) || c == '%') {
      ok = ReadRingClosure();
    } else if (c == '(') {
      ok = ReadBranchOpen();
    } else if (c == ')') {
      ok = ReadBranchClose();
    } else if (c == '.') {
      ok = ReadComponentBreak();
    } else if (c == '>') {
      bool stop = false;
      ok = ReadReactionArrow(stop);
      if (stop) return false;
    } else if (c == '[') {
      ok = ReadBracketAtom();
    } else {
      ok = ReadOrganicAtom();
    }
    if (!ok) return false;
  }
  return true;
}

bool KxSmartsParser::Finish() {
  if (!m_branches.empty() || !m_rings.empty()) return Fail(m_pos);
  // A reaction needs exactly two arrows: "C>>O" goes through part 2 to part 3, while "C>O" ends in
  // part 2 and fails.
  if (m_arrowSeen && m_part != 3) return Fail(m_pos);
  // An open component group and a pending bond are dropped.
  const char* rest = m_pos;
  while (*rest == ' ' || *rest == '\t') ++rest;
  // "CCO ethanol" gets the title "ethanol"; without a title the whole text serves as one.
  m_query.SetTitle(*rest ? rest : m_start);
  if (m_query.GetMaxBondIdx() > 0) KxSmartsDirectionalBonds(m_query);
  if (m_arrowSeen) {
    m_query.SetRxn(true);
    // Atoms before the first arrow were added while the part was still 0 and so have no role yet.
    // They come first in m_atoms, so the loop can stop at the first atom with a role: "C>N>O" ends
    // up with roles 1, 2 and 3.
    for (KxAtomBase* atom : m_atoms) {
      if (atom->GetRxnRole()) break;
      atom->SetRxnRole(1);
    }
  }
  return true;
}

bool KxSmartsParser::ReadBondToken() {
  // A bond needs an atom on its left and no other bond waiting, so "-C" and the "=" of "C-(=C)"
  // are refused.
  if (!m_current || m_pending) return Fail(m_pos);
  const char* begin = m_pos;
  KxSmartsTerm term;
  if (ReadBondLowAnd(term) != KxSmartsRead::Done) return false;
  m_pending = std::move(term.expr);
  m_pendingText.assign(begin, m_pos);
  return true;
}

// Gives a new bond the waiting expression and its text, or the default expression and no text.
// Both are then cleared so that the next bond does not inherit them.
void KxSmartsParser::UsePendingBond(KxBondBase* bond) {
  auto* qbond = static_cast<KxQBondBase*>(bond);
  if (m_pending) {
    qbond->SetExpr(*m_pending);
    bond->SetData<std::string>(KxSmartsExprTag(), m_pendingText);
  } else {
    qbond->SetExpr(KxDefaultEdgeExpr());
  }
  m_pending.reset();
  m_pendingText.clear();
}

// The first use of a number opens a ring bond and the second closes it, after which the number is
// free again. "%" takes exactly two digits, so "%05" and "5" are the same ring.
bool KxSmartsParser::ReadRingClosure() {
  const char* at = m_pos;
  unsigned number = 0;
  if (*m_pos == '%') {
    if (!KxIsDigit(m_pos[1]) || !KxIsDigit(m_pos[2])) return Fail(m_pos);
    number = static_cast<unsigned>((m_pos[1] - '0') * 10 + (m_pos[2] - '0'));
    m_pos += 3;
  } else {
    number = static_cast<unsigned>(*m_pos - '0');
    ++m_pos;
  }
  if (!m_current) return Fail(at);
  auto open = std::find_if(m_rings.begin(), m_rings.end(), [&](const RingClosure& r) { return r.number == number; });
  if (open == m_rings.end()) {
    // The bond is made now, with no end atom, and is listed in m_rings until it closes so that
    // Parse can delete it if that never happens.
    KxBondBase* bond = m_query.NewBond(m_current, nullptr, 0);
    UsePendingBond(bond);
    m_rings.push_back({bond, number});
    return true;
  }
  KxBondBase* bond = open->bond;
  KxAtomBase* bgn = bond->GetBgn();
  // A ring bond from an atom to itself, or doubling a bond already there, is no graph a
  // target could hold.
  if (bgn == m_current || m_current->IsConnected(bgn)) return Fail(at);
  // Removed only once the closure is accepted: a bond refused above is still listed and gets
  // deleted by Parse.
  m_rings.erase(open);
  bond->SetEnd(m_current);
  // A bond written at the closing digit replaces the one from the opening. UsePendingBond would
  // not do here: with nothing waiting it would put the default over the opening's expression, as
  // in "C=1CC1".
  if (m_pending) {
    static_cast<KxQBondBase*>(bond)->SetExpr(*m_pending);
    bond->SetData<std::string>(KxSmartsExprTag(), m_pendingText);
    m_pending.reset();
    m_pendingText.clear();
  }
  return true;
}

// After an atom "(" opens a branch. With no current atom it opens a component group, as in
// "(C.C).(N)", and groups do not nest.
bool KxSmartsParser::ReadBranchOpen() {
  if (m_current) {
    m_branches.push_back(m_current);
  } else {
    if (m_group) return Fail(m_pos);
    m_group = m_nextGroup++;
  }
  ++m_pos;
  return true;
}

bool KxSmartsParser::ReadBranchClose() {
  if (!m_branches.empty()) {
    // The next atom attaches to the one before the branch: in "CC(N)O" the O is bonded to the
    // second C.
    m_current = m_branches.back();
    m_branches.pop_back();
  } else {
    if (!m_group) return Fail(m_pos);
    m_group = 0;
  }
  ++m_pos;
  return true;
}

// Without a current atom the next one gets no bond. Open rings are allowed to cross the break, so
// "C1.C1" still bonds its two atoms.
bool KxSmartsParser::ReadComponentBreak() {
  if (!m_branches.empty() || m_pending) return Fail(m_pos);
  m_current = nullptr;
  ++m_pos;
  return true;
}

bool KxSmartsParser::ReadReactionArrow(bool& stop) {
  // A bond written before ">" would otherwise join two atoms of the next part.
  if (!m_branches.empty() || !m_rings.empty() || m_group || m_pending) return Fail(m_pos);
  m_current = nullptr;
  // A third arrow ends the parse as a failure without a report.
  if (m_part == 3) {
    stop = true;
    return false;
  }
  // The parts go 0, 2, 3. Role 1 is left for Finish, since until an arrow is met nothing shows
  // that the text is a reaction.
  m_part = m_part == 0 ? 2 : 3;
  m_arrowSeen = true;
  ++m_pos;
  return true;
}

// Only Br and Cl take two letters here; other symbols need a bracket, so "Cn" is read as C
// followed by an aromatic n.
bool KxSmartsParser::ReadOrganicAtom() {
  const char* begin = m_pos;
  const char c = *m_pos;
  const char next = m_pos[1];
  KxExprBase* expr = nullptr;
  size_t length = 1;
  switch (c) {
    case 'B':
      if (next == 'r') {
        expr = new KxElementExpr(35);
        length = 2;
      } else {
        expr = new KxElementExpr(5);
      }
      break;
    case 'C':
      if (next == 'l') {
        expr = new KxElementExpr(17);
        length = 2;
      } else {
        expr = new KxAromElemExpr(false, 6);
      }
      break;
    case 'F': expr = new KxElementExpr(9); break;
    case 'I': expr = new KxElementExpr(53); break;
    case 'N': expr = new KxAromElemExpr(false, 7); break;
    case 'O': expr = new KxAromElemExpr(false, 8); break;
    case 'P': expr = new KxAromElemExpr(false, 15); break;
    case 'S': expr = new KxAromElemExpr(false, 16); break;
    case 'c': expr = new KxAromElemExpr(true, 6); break;
    case 'n': expr = new KxAromElemExpr(true, 7); break;
    case 'o': expr = new KxAromElemExpr(true, 8); break;
    case 'p': expr = new KxAromElemExpr(true, 15); break;
    case 's': expr = new KxAromElemExpr(true, 16); break;
    case '*': expr = new KxConstExpr; break;
    case 'A': expr = new KxAromaticExpr(false); break;
    case 'a': expr = new KxAromaticExpr(true); break;
    default: return Fail(m_pos);
  }
  m_pos += length;
  KxSmartsTerm term = Leaf(expr);
  return AddAtom(term, begin, length, 0, false);
}

bool KxSmartsParser::AddAtom(KxSmartsTerm& term, const char* text, size_t length, unsigned mapIdx, bool leaving) {
  KxAtomBase* atom = m_query.NewAtom(0u);
  // Must come before SetExpr, as it works on the term's expression, and before m_current changes,
  // as a null there marks the first atom of a component.
  if (!m_current) KxSmartsFirstAtomStereo(term.expr);
  static_cast<KxQAtomBase*>(atom)->SetExpr(*term.expr);
  atom->SetData<std::string>(KxSmartsExprTag(), std::string(text, length));
  if (mapIdx) atom->SetMapIdx(mapIdx);
  if (leaving) atom->SetData<bool>(LeavingGroupTag(), true);
  if (m_part) atom->SetRxnRole(m_part);
  if (m_group) atom->SetData<unsigned>(KxTagComponentGroup, m_group);
  if (m_current) UsePendingBond(m_query.NewBond(m_current, atom, 0));
  m_atoms.push_back(atom);
  m_current = atom;
  return true;
}

// Builds a tree that leans left: "a,b,c" becomes ((a or b) or c), of height 3. If the first
// operand reads nothing, NotRead is passed up; after an operator it is a failure, as the operator
// has been consumed.
KxSmartsRead KxSmartsParser::ReadInfix(KxSmartsTerm& out, char op, Level operand, bool isAnd) {
  const KxSmartsRead first = (this->*operand)(out);
  if (first != KxSmartsRead::Done) return first;
  while (*m_pos == op) {
    ++m_pos;
    KxSmartsTerm right;
    if ((this->*operand)(right) != KxSmartsRead::Done || !Combine(out, std::move(right), isAnd))
      return KxSmartsRead::Failed;
  }
  return KxSmartsRead::Done;
}

KxSmartsRead KxSmartsParser::ReadNegated(KxSmartsTerm& out, Level primitive) {
  unsigned nots = 0;
  for (; *m_pos == '!'; ++m_pos) ++nots;
  const KxSmartsRead r = (this->*primitive)(out);
  // The "!" has been consumed, so NotRead, which promises an unmoved position, can no longer be
  // returned.
  if (r == KxSmartsRead::NotRead && nots) return KxSmartsRead::Failed;
  if (r != KxSmartsRead::Done) return r;
  return Negate(out, nots) ? KxSmartsRead::Done : KxSmartsRead::Failed;
}

// The term takes ownership of the expression.
KxSmartsTerm KxSmartsParser::Leaf(KxExprBase* expr) {
  KxSmartsTerm term;
  term.expr.reset(expr);
  term.height = 1;
  return term;
}

bool KxSmartsParser::Combine(KxSmartsTerm& left, KxSmartsTerm&& right, bool isAnd) {
  // The height is checked before either side is released, so on failure both terms still own their
  // trees.
  const unsigned height = 1 + std::max(left.height, right.height);
  if (height > KxMaxExprHeight) return Fail(m_pos);
  KxExprBase* l = left.expr.release();
  KxExprBase* r = right.expr.release();
  left.expr.reset(isAnd ? static_cast<KxExprBase*>(new KxAndExpr(l, r)) : new KxOrExpr(l, r));
  left.height = height;
  return true;
}

bool KxSmartsParser::Negate(KxSmartsTerm& term, unsigned nots) {
  if (term.height + nots > KxMaxExprHeight) return Fail(m_pos);
  for (unsigned i = 0; i < nots; ++i) term.expr.reset(new KxNotExpr(term.expr.release()));
  term.height += nots;
  return true;
}

// Returns 1 for a number, 0 for no digits and -1 for one above the limit, which it reports at the
// first digit. The value is set only on 1, so callers give it a default beforehand.
int KxSmartsParser::ReadNumber(int64_t limit, int32_t& value) {
  const char* begin = m_pos;
  int64_t v = 0;
  bool tooLarge = false;
  while (KxIsDigit(*m_pos)) {
    if (!tooLarge) {
      v = v * 10 + (*m_pos - '0');
      // Once over the limit the sum stops growing, which keeps it within int64_t, while the
      // remaining digits are still skipped.
      tooLarge = v > limit;
    }
    ++m_pos;
  }
  if (m_pos == begin) return 0;
  if (tooLarge) {
    Fail(begin);
    return -1;
  }
  value = static_cast<int32_t>(v);
  return 1;
}

}  // namespace KxChem
