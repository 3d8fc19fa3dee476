// The bracket atom of the SMARTS parser: its expression grammar, primitives and suffixes.
#include <cstring>
#include <limits>
#include <string>

#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_passes.h"
#include "chem/notation/smarts/smarts_scanner.h"
#include "chem/notation/smiles/bracket_element.h"
#include "chem/search/expr_nodes.h"
#include "chem/search/sub_search.h"
#include "chem/model/query_mol_handle.h"
#include "system/error_handler.h"
#include "system/string_parse.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

// The largest number a field may hold. ReadNumber refuses anything above it, so the later
// negations, such as -n for a charge, cannot overflow int32_t.
constexpr int64_t MaxField = std::numeric_limits<int32_t>::max();
// The elements SMARTS names by symbol.
constexpr unsigned MaxSymbolElement = 111;

using KxSystem::KxIsDigit;
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Gives 0 for an unknown symbol and for an element above MaxSymbolElement. Thus "Cn", element 112,
// gives 0, and ReadElementSymbol falls back to "C" and leaves the "n" as a term of its own.
unsigned SymbolElement(char upper, char lower) {
  const unsigned z = KxElementFromSymbol(upper, lower);
  return z <= MaxSymbolElement ? z : 0;
}

// Elements whose symbol alone means the aliphatic atom.
bool AliphaticByDefault(unsigned z) { return z == 6 || z == 7 || z == 8 || z == 15 || z == 16 || z == 33 || z == 34 || z == 52; }

// The aromatic symbols: c n o p s, and as se te si.
unsigned AromaticSymbol(char first, char second, size_t& length) {
  // The two-letter symbols are tried first, since "se" and "si" would otherwise be read as sulfur
  // followed by a stray letter.
  length = 2;
  if (first == 'a' && second == 's') return 33;
  if (first == 's' && second == 'e') return 34;
  if (first == 't' && second == 'e') return 52;
  if (first == 's' && second == 'i') return 14;
  length = 1;
  switch (first) {
    case 'c': return 6;
    case 'n': return 7;
    case 'o': return 8;
    case 'p': return 15;
    case 's': return 16;
    default: return 0;
  }
}

}  // namespace

// Reads from "[" to "]" in a fixed order: expression, "{LG}", change block, ":" with a map index.
// The expression readers stop at "{", ":" and "]", which leaves these suffixes to be read here.
// The atom is added only after the "]" is found, so a bad bracket leaves no atom behind.
bool KxSmartsParser::ReadBracketAtom() {
  const char* begin = m_pos;
  ++m_pos;
  KxSmartsTerm term;
  if (ReadAtomLowAnd(term) != KxSmartsRead::Done) return false;
  KxSmartsRewriteHydrogen(term.expr);
  bool leaving = false;
  if (std::strncmp(m_pos, "{LG}", 4) == 0) {
    leaving = true;
    m_pos += 4;
  }
  // The change block is read only in part 3, after the second arrow. Elsewhere its "{" is left in
  // place and fails the test for "]" below.
  if (m_part == 3 && *m_pos == '{' && !ReadChangeBlock(term)) return false;
  unsigned mapIdx = 0;
  if (*m_pos == ':') {
    ++m_pos;
    int32_t value = 0;
    const int read = ReadNumber(MaxField, value);
    // ReadNumber has already reported a number that is too large (-1), so only the missing number
    // (0) is reported here.
    if (read == 0) return Fail(m_pos);
    if (read < 0) return false;
    // An index of 0 means "no index" to AddAtom, so it earns a warning and the atom is added
    // unmapped.
    if (value == 0)
      KxWarning("invalid map index '0' used");
    else
      mapIdx = static_cast<unsigned>(value);
  }
  if (*m_pos != ']') return Fail(m_pos);
  ++m_pos;
  return AddAtom(term, begin, static_cast<size_t>(m_pos - begin), mapIdx, leaving);
}

// "{" [sign] [digits] ["H" [sign] [digits]] ["@" | "@@"] "}". Without the "}" the position
// stays on the "{" and nothing is added, so the bracket fails at its "]".
bool KxSmartsParser::ReadChangeBlock(KxSmartsTerm& term) {
  const char* open = m_pos;
  ++m_pos;
  // Missing digits leave the value at 0, which is not an error: a zero charge or hydrogen change
  // adds no test below. It returns false only for a number that is too large.
  auto signedNumber = [&](int32_t& out) {
    int32_t sign = 1;
    if (*m_pos == '+' || *m_pos == '-') sign = *m_pos++ == '-' ? -1 : 1;
    int32_t value = 0;
    if (ReadNumber(MaxField, value) < 0) return false;
    out = sign * value;
    return true;
  };
  int32_t charge = 0, hydrogens = 0, parity = 0;
  if (!signedNumber(charge)) return false;
  if (*m_pos == 'H') {
    ++m_pos;
    if (!signedNumber(hydrogens)) return false;
  }
  // The parity codes match those of the "@" primitive: 3 for "@" and 2 for "@@".
  if (*m_pos == '@') {
    ++m_pos;
    parity = 3;
    if (*m_pos == '@') {
      ++m_pos;
      parity = 2;
    }
  }
  if (*m_pos != '}') {
    m_pos = open;
    return true;
  }
  ++m_pos;
  // Each nonzero part is joined to the atom's expression by an "and". "{+1H-1}" adds a charge
  // change of 1 and a hydrogen change of -1. Each join adds to the height of the tree, so Combine
  // can refuse it.
  if (charge && !Combine(term, Leaf(new KxFormalChargeChangeExpr(charge)), true)) return false;
  if (hydrogens && !Combine(term, Leaf(new KxHCountChangeExpr(-1, hydrogens)), true)) return false;
  if (parity && !Combine(term, Leaf(new KxAtomParityChangeExpr(parity)), true)) return false;
  return true;
}

// The loosest level, so that "C,N;H1" means (C or N) and H1. Each level calls the next tighter one
// for its operands: ";", then ",", then the "and" run, then "!".
KxSmartsRead KxSmartsParser::ReadAtomLowAnd(KxSmartsTerm& out) {
  return ReadInfix(out, ';', &KxSmartsParser::ReadAtomOr, true);
}

// Binds tighter than ";" but looser than juxtaposition: "C,NH1" means C or (N and H1).
KxSmartsRead KxSmartsParser::ReadAtomOr(KxSmartsTerm& out) {
  return ReadInfix(out, ',', &KxSmartsParser::ReadAtomAndRun, false);
}

// Joins terms that are written side by side or with "&"; both build the same "and" node. The
// characters that end a run are left unread for the levels above or for ReadBracketAtom.
KxSmartsRead KxSmartsParser::ReadAtomAndRun(KxSmartsTerm& out) {
  const KxSmartsRead first = ReadAtomTerm(out);
  if (first != KxSmartsRead::Done) return first;
  for (;;) {
    const char c = *m_pos;
    if (!c || std::strchr("]:,;{", c)) break;
    const bool explicitAnd = c == '&';
    if (explicitAnd) ++m_pos;
    KxSmartsTerm right;
    const KxSmartsRead r = ReadAtomTerm(right);
    // A juxtaposed term that reads nothing ends the run with what was read.
    if (r == KxSmartsRead::NotRead && !explicitAnd) break;
    // After "&" a term must follow, so there even NotRead fails the parse.
    if (r != KxSmartsRead::Done || !Combine(out, std::move(right), true)) return KxSmartsRead::Failed;
  }
  return KxSmartsRead::Done;
}

// Negation binds tightest: "!C,N" means (not C) or N.
KxSmartsRead KxSmartsParser::ReadAtomTerm(KxSmartsTerm& out) {
  return ReadNegated(out, &KxSmartsParser::ReadAtomPrimitive);
}

// Reads one primitive and sets the term to a leaf. NotRead means that the position has not moved,
// on which ReadAtomAndRun relies to end a run; once a character has been consumed, a problem gives
// Failed instead. Letters that also begin element symbols look at the next character first.
KxSmartsRead KxSmartsParser::ReadAtomPrimitive(KxSmartsTerm& out) {
  const char c = *m_pos;
  // Looks ahead only if the current character is not the terminator, so as not to read past the
  // end of the text.
  const char next = c ? m_pos[1] : '\0';
  int32_t n = 0;
  auto leaf = [&](KxExprBase* expr) {
    out = Leaf(expr);
    return KxSmartsRead::Done;
  };
  switch (c) {
    case '$':
      if (next == '(') return ReadRecursive(out);
      Fail(m_pos);
      return KxSmartsRead::NotRead;
    // The number is required. "#6" tests the element alone, while the symbol "C" also asks for an
    // aliphatic atom.
    case '#': {
      ++m_pos;
      const int read = ReadNumber(MaxField, n);
      if (read == 0) return FailRead(m_pos);
      if (read < 0) return KxSmartsRead::Failed;
      return leaf(new KxElementExpr(n));
    }
    case '*': ++m_pos; return leaf(new KxConstExpr);
    case '+':
    case '-': {
      ++m_pos;
      const int read = ReadNumber(MaxField, n);
      if (read < 0) return KxSmartsRead::Failed;
      // Without digits the repeated signs are counted: "++" starts at 1 for the first sign and
      // reaches 2 at the second. "+0" has a digit, so it stays a test for charge 0.
      if (read == 0) {
        n = 1;
        for (; *m_pos == c; ++m_pos)
          if (++n == MaxField) return FailRead(m_pos);
      }
      return leaf(new KxChargeExpr(c == '-' ? -n : n));
    }
    case '@':
      ++m_pos;
      if (*m_pos == '@') {
        ++m_pos;
        return leaf(new KxStereoExpr(2));
      }
      return leaf(new KxStereoExpr(3));
    case 'H':
      // He, Hf, Hg, Ho and Hs are elements; any other "H" begins a hydrogen count.
      if (next == 'e' || next == 'f' || next == 'g' || next == 'o' || next == 's') return ReadElementSymbol(out);
      return ReadHydrogenCount(out);
    case 'h': {
      ++m_pos;
      const int read = ReadNumber(MaxField, n);
      if (read < 0) return KxSmartsRead::Failed;
      return leaf(new KxImplicitExpr(read ? n : 1));
    }
    case 'D':
    case 'X': {
      // Db, Ds, Dy and Xe are tried as elements first; otherwise a number must follow the letter.
      if ((c == 'D' && (next == 'b' || next == 's' || next == 'y')) || (c == 'X' && next == 'e'))
        return ReadElementSymbol(out);
      ++m_pos;
      const int read = ReadNumber(MaxField, n);
      if (read == 0) return FailRead(m_pos);
      if (read < 0) return KxSmartsRead::Failed;
      return leaf(c == 'D' ? static_cast<KxExprBase*>(new KxDegreeExpr(n)) : new KxConnectExpr(n));
    }
    case 'v': {
      ++m_pos;
      // "v" alone is refused without a report.
      if (ReadNumber(MaxField, n) <= 0) return KxSmartsRead::Failed;
      return leaf(new KxValenceExpr(n));
    }
    case '^': {
      ++m_pos;
      const int read = ReadNumber(MaxField, n);
      if (read < 0) return KxSmartsRead::Failed;
      return leaf(new KxHybExpr(read ? n : 1));
    }
    case 'r': {
      ++m_pos;
      const int read = ReadNumber(MaxField, n);
      if (read < 0) return KxSmartsRead::Failed;
      // Three meanings share the letter: "r" is any ring atom, "r0" an atom in no ring, and "r5" a
      // test for ring size 5.
      if (read == 0) return leaf(new KxRingExpr(true));
      if (n == 0) return leaf(new KxRingExpr(false));
      return leaf(new KxSizeExpr(n, true));
    }
    case 'R':
      // Ra, Rb, Re, Rf, Rg, Rh, Rn and Ru are elements. The test of next is needed because strchr
      // also finds the terminating NUL.
      if (next && std::strchr("abefghnu", next)) return ReadElementSymbol(out);
      [[fallthrough]];
    // "R" with a number counts ring bonds just as "x" does, so "R2" and "x2" build the same
    // expression. Without a number both ask for any ring atom.
    case 'x': {
      ++m_pos;
      const int read = ReadNumber(MaxField, n);
      if (read < 0) return KxSmartsRead::Failed;
      return leaf(read ? static_cast<KxExprBase*>(new KxRingBondCountExpr(n)) : new KxRingExpr(true));
    }
    default: break;
  }
  // A leading number is a mass: "13C" is mass 13 and C. A "?" after it is passed on as a negative
  // mass, so "13?" gives -13.
  if (KxIsDigit(c)) {
    const int read = ReadNumber(MaxField, n);
    if (read < 0) return KxSmartsRead::Failed;
    if (*m_pos == '?') {
      ++m_pos;
      n = -n;
    }
    return leaf(new KxMassExpr(n));
  }
  if (IsUpper(c) || IsLower(c)) return ReadElementSymbol(out);
  Fail(m_pos);
  return KxSmartsRead::NotRead;
}

// Lower case means an aromatic atom, upper case an element symbol, and the longest symbol wins.
// The bare "a" and "A" are tried only after the symbols that start with them, such as "as" and
// "Al". On NotRead the position is unchanged.
KxSmartsRead KxSmartsParser::ReadElementSymbol(KxSmartsTerm& out) {
  const char c = *m_pos;
  const char next = m_pos[1];
  if (IsLower(c)) {
    size_t length = 0;
    const unsigned z = AromaticSymbol(c, next, length);
    if (z) {
      m_pos += length;
      out = Leaf(new KxAromElemExpr(true, static_cast<int32_t>(z)));
      return KxSmartsRead::Done;
    }
    if (c == 'a') {
      ++m_pos;
      out = Leaf(new KxAromaticExpr(true));
      return KxSmartsRead::Done;
    }
    Fail(m_pos);
    return KxSmartsRead::NotRead;
  }
  unsigned z = IsLower(next) ? SymbolElement(c, next) : 0;
  size_t length = 2;
  if (!z) {
    z = SymbolElement(c, '\0');
    length = 1;
  }
  if (!z) {
    if (c == 'A') {
      ++m_pos;
      out = Leaf(new KxAromaticExpr(false));
      return KxSmartsRead::Done;
    }
    Fail(m_pos);
    return KxSmartsRead::NotRead;
  }
  m_pos += length;
  const auto num = static_cast<int32_t>(z);
  // C, N, O, P, S, As, Se and Te ask for an aliphatic atom. The others, such as Cl or Si, test
  // only the element.
  out = Leaf(AliphaticByDefault(z) ? static_cast<KxExprBase*>(new KxAromElemExpr(false, num)) : new KxElementExpr(num));
  return KxSmartsRead::Done;
}

// "H", "Hn" and the ranges "H{a,b}", "H{a}", "H{a,}", "H{,b}"; a malformed range is refused
// without a report.
KxSmartsRead KxSmartsParser::ReadHydrogenCount(KxSmartsTerm& out) {
  // A bound of -1 stands for one that was not written: "H{2,}" gives (2, -1) and "H{,3}" gives
  // (-1, 3). A bare "H" gives (-1, -1), which stays distinct from the (1, 1) of "H1".
  ++m_pos;
  int32_t low = 0, high = 0;
  if (*m_pos != '{') {
    const int read = ReadNumber(MaxField, low);
    if (read < 0) return KxSmartsRead::Failed;
    out = Leaf(read ? new KxHCountExpr(low, low) : new KxHCountExpr(-1, -1));
    return KxSmartsRead::Done;
  }
  ++m_pos;
  const int hasLow = ReadNumber(MaxField, low);
  if (hasLow < 0) return KxSmartsRead::Failed;
  const bool range = *m_pos == ',';
  int hasHigh = 0;
  if (range) {
    ++m_pos;
    hasHigh = ReadNumber(MaxField, high);
    if (hasHigh < 0) return KxSmartsRead::Failed;
  }
  if (*m_pos != '}') return KxSmartsRead::Failed;
  ++m_pos;
  if (!hasLow && !hasHigh) return KxSmartsRead::Failed;
  if (!range) {
    out = Leaf(new KxHCountExpr(low, low));
    return KxSmartsRead::Done;
  }
  // The order can be checked only when both bounds were written, as a missing one still reads as 0
  // here.
  if (hasLow && hasHigh && high < low) return KxSmartsRead::Failed;
  out = Leaf(new KxHCountExpr(hasLow ? low : -1, hasHigh ? high : -1));
  return KxSmartsRead::Done;
}

// "$(" text ")": the inner text parsed on its own (it reports against itself) and searched
// with its first atom anchored.
KxSmartsRead KxSmartsParser::ReadRecursive(KxSmartsTerm& out) {
  const char* dollar = m_pos;
  const char* begin = m_pos + 2;
  const char* end = begin;
  // Finds the matching ")" by counting: in "$(C(N)O)" the count goes 1, 2, 1, 0 and stops at the
  // last one.
  for (unsigned open = 1;; ++end) {
    if (!*end) return FailRead(end);
    if (*end == '(') ++open;
    if (*end == ')' && --open == 0) break;
  }
  if (end == begin) return FailRead(end);
  // Each level of nesting runs another parser inside this one, so the depth is checked before the
  // inner text is parsed.
  if (m_depth + 1 > KxMaxRecursNesting) return FailRead(dollar);
  // The nested parser reads up to a NUL, hence a copy that ends before the ")".
  const std::string inner(begin, end);
  KxNewQMol pattern(1);
  if (!KxParseSmartsNested(*pattern, inner.c_str(), m_flags, m_depth + 1)) return KxSmartsRead::Failed;
  // An inner text of no atom (".", "()") anchors nothing.
  if (!pattern->HasAtoms()) return FailRead(dollar);
  auto* search = new KxSubSearch(*pattern);
  out.expr.reset(new KxRecursExpr(search));
  // The height of the inner expressions counts towards the outer tree, so nesting cannot get round
  // KxMaxExprHeight.
  out.height = 1 + search->GetExprHeight();
  m_pos = end + 1;
  if (out.height > KxMaxExprHeight) return FailRead(dollar);
  return KxSmartsRead::Done;
}

}  // namespace KxChem
