/*
 * Writes an atom as a short SMILES-like entry and reads such entries back one at a time. The
 * writer uses a bare symbol only when the reader's side would arrive at the same hydrogens, and
 * otherwise puts everything in brackets. On the reading side the functions share one cursor, moved
 * past what they consume, and one entry filled in as they go. A failed read leaves both partly
 * advanced, so the entry counts only when kAtom is returned.
 */
#include "kxb/mol_ct_atom_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include "chem/model/atom_base.h"
#include "chem/model/elements.h"
#include "chem/notation/smiles/bracket_element.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "kxb/mol_ct_tables.h"
#include "system/string_parse.h"

namespace KxSystem {

namespace {

// Plain ASCII ranges, independent of the locale. A 0, which stands for "no next character" below,
// is not a lower-case letter.
bool IsCTLower(char c) { return c >= 'a' && c <= 'z'; }
char CTUpper(char c) { return IsCTLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// The elements whose lower-case letter reads back as an aromatic atom of that element.
bool ReadsAromatic(unsigned atomicNum) {
  // Must stay in step with the lower-case cases of KxReadCTAtom that set the aromatic flag. Boron
  // is left out because a bare "b" reads as element 5 without that flag.
  switch (atomicNum) {
    case 6: case 7: case 8: case 15: case 16: return true;
    default: return false;
  }
}

// The organic letters that may be lower-cased: these, boron included, read as their element.
bool LowerCasedOrganic(unsigned atomicNum) { return atomicNum == 5 || ReadsAromatic(atomicNum); }

void AppendCTNumber(std::string& text, long long value) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
  // of room. No terminator is written, hence the append by range.
  char buf[24];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  text.append(buf, result.ptr);
}

// A decimal digit run at p into value; false for none, or a value above maximum.
bool ReadCTDigits(const char*& p, const char* end, std::uint64_t maximum, std::uint64_t& value) {
  if (p == end || !KxIsDigit(*p)) return false;
  value = 0;
  while (p != end && KxIsDigit(*p)) {
    value = value * 10 + unsigned(*p++ - '0');
    // Tested after each digit, so with the limits used here, at most UINT32_MAX, the 64-bit value
    // cannot wrap. For 4294967296 the tenth digit takes it past the limit and the read fails
    // there.
    if (value > maximum) return false;
  }
  return true;
}

// Reads the element part of a bracket. The order of the attempts matters: an R with a number and
// two-letter symbols come before the single letters that they begin with.
bool ReadCTElement(const char*& p, const char* end, KxCTAtomEntry& out) {
  if (p == end) return false;
  const char first = *p++;
  if (first == '*') {
    out.atomicNum = 0;
    return true;
  }
  if (first == '#') {
    std::uint64_t z = 0;
    if (!ReadCTDigits(p, end, UINT32_MAX, z)) return false;
    out.atomicNum = static_cast<unsigned>(z);
    return true;
  }
  const char upper = CTUpper(first);
  if (upper < 'A' || upper > 'Z') return false;
  const bool lowerFirst = IsCTLower(first);
  const char next = p != end ? *p : 0;
  // Reads back what the writer makes of a mapped atom with atomic number 0: "R12" gives map 12. R0
  // is not taken here and goes on to the symbol lookup.
  if (upper == 'R' && next >= '1' && next <= '9') {
    std::uint64_t map = 0;
    if (!ReadCTDigits(p, end, UINT32_MAX, map)) return false;
    out.atomicNum = 0;
    out.map = static_cast<std::uint32_t>(map);
    return true;
  }
  // The longer symbol is tried first, so "Dy" is dysprosium and not the D below. If the pair is no
  // element the cursor stays put and the first letter is tried alone. An upper-case letter never
  // joins the symbol, which keeps the H of "nH" for the hydrogen count.
  if (IsCTLower(next)) {
    if (const unsigned z = KxChem::KxElementFromSymbol(upper, next)) {
      ++p;
      out.atomicNum = z;
      out.aromatic = lowerFirst && (z == 33 || z == 34 || z == 52);  // as, se, te
      return true;
    }
  }
  if (upper == 'D') {
    out.atomicNum = 1;
    out.isotope = 2;
    return true;
  }
  const unsigned z = KxChem::KxElementFromSymbol(upper, 0);
  if (z == 0) return false;
  out.atomicNum = z;
  out.aromatic = lowerFirst && ReadsAromatic(z);
  return true;
}

// Starts just after the '['. An isotope may come first, then the element, then chirality,
// hydrogens and charge in any order but once each, and a map number last. "13CH2+2:5]" gives
// isotope 13, carbon, 2 hydrogens, charge 2 and map 5.
bool ReadCTBracket(const char*& p, const char* end, KxCTAtomEntry& out) {
  out.bracket = true;
  std::uint64_t value = 0;
  if (p != end && KxIsDigit(*p)) {
    if (!ReadCTDigits(p, end, UINT32_MAX, value)) return false;
    out.isotope = static_cast<unsigned>(value);
  }
  if (!ReadCTElement(p, end, out)) return false;
  // Flags are kept because the values can't tell whether a part was seen: "H0" leaves the
  // hydrogens at 0, yet a second H must still be refused.
  bool chiral = false, hydrogens = false, charged = false;
  while (p != end) {
    const char c = *p++;
    switch (c) {
      case ']': return true;
      case '@':
        if (chiral) return false;
        chiral = true;
        // One '@' is 3 and two are 2; a third finds the flag set and fails the read.
        out.chirality = 3;
        if (p != end && *p == '@') {
          ++p;
          out.chirality = 2;
        }
        break;
      case 'H':
        if (hydrogens) return false;
        hydrogens = true;
        out.hydrogens = 1;
        if (p != end && KxIsDigit(*p)) {
          if (!ReadCTDigits(p, end, UINT_MAX, value)) return false;
          out.hydrogens = static_cast<unsigned>(value);
        }
        break;
      case '+':
      case '-': {
        if (charged) return false;
        charged = true;
        // "-2" and "--" both give -2. Mixed signs such as "+-" fail, since the second sign starts
        // a new charge. The INT_MAX limit keeps the negation below within int.
        std::uint64_t magnitude = 1;
        if (p != end && KxIsDigit(*p)) {
          if (!ReadCTDigits(p, end, INT_MAX, magnitude)) return false;
        } else {
          while (p != end && *p == c) {
            ++p;
            if (++magnitude > INT_MAX) return false;
          }
        }
        out.charge = c == '+' ? static_cast<int>(magnitude) : -static_cast<int>(magnitude);
        break;
      }
      case ':':
        if (!ReadCTDigits(p, end, UINT32_MAX, value)) return false;
        out.map = static_cast<std::uint32_t>(value);
        // Nothing but the closing bracket may follow a map number.
        return p != end && *p++ == ']';
      default: return false;
    }
  }
  // The text ended before a ']', so the entry is incomplete.
  return false;
}

KxCTAtomRead AromaticCTAtom(unsigned atomicNum, KxCTAtomEntry& out) {
  out.atomicNum = atomicNum;
  out.aromatic = true;
  return KxCTAtomRead::kAtom;
}

}  // namespace

// Collects the facts from the atom itself; a caller that already has them can use the overload
// below.
void KxAppendCTAtom(std::string& text, const KxChem::KxAtomBase& atom, unsigned chirality) {
  const KxCTAtomFacts facts = {atom.GetAtomicNum(),     atom.GetMapIdx(),   atom.GetIsotope(),
                               atom.GetFormalCharge(),  atom.GetImplicitHCount(), atom.GetValence(),
                               atom.GetExplicitValence(), atom.IsAromatic()};
  KxAppendCTAtom(text, atom, facts, chirality);
}

// Tries three forms in turn: "[R5]" for a mapped atom with atomic number 0, the bare symbol, and
// the full bracket. The atom itself is used only for its total hydrogen count.
void KxAppendCTAtom(std::string& text, const KxChem::KxAtomBase& atom, const KxCTAtomFacts& facts,
                    unsigned chirality) {
  const unsigned z = facts.atomicNum;
  const unsigned map = facts.map;
  if (z == 0 && map != 0) {
    text += "[R";
    AppendCTNumber(text, map);
    text += ']';
    return;
  }
  // Symbols have one or two letters; the buffer bounds the copy all the same.
  char symbol[4] = {};
  const char* const known = KxChem::KxGetAtomicSymbol(z);
  size_t length = known ? std::strlen(known) : 0;
  const bool hasSymbol = length != 0;
  // An atom without a symbol is never treated as aromatic, because lower-casing works on the
  // letter code and would turn '*' into 'J'.
  const bool aromatic = hasSymbol && facts.aromatic;
  // An element without a symbol is written, and read back, as atomic number 0.
  const unsigned rowZ = hasSymbol ? z : 0;
  if (!hasSymbol) {
    symbol[0] = '*';
    length = 1;
  } else {
    length = std::min(length, sizeof symbol);
    std::memcpy(symbol, known, length);
  }
  const unsigned isotope = facts.isotope;
  const int charge = facts.charge;
  const unsigned implicitH = facts.implicitH;
  // A bare symbol has no place for isotope, charge, chirality or map, and its hydrogens have to be
  // derived again on reading. It is therefore used only if that derivation gives the atom's own
  // count. Aromatic boron is judged as not aromatic here, since that is how its "b" comes back.
  if (isotope == 0 && charge == 0 && chirality == 0 && map == 0 &&
      KxCTOrganicAllowed(rowZ, aromatic, facts.valence, [&atom] { return atom.GetTotalHCount(); }) &&
      KxCTImplicitHydrogens(rowZ, aromatic && ReadsAromatic(rowZ), facts.explicitValence) == implicitH) {
    if (aromatic && LowerCasedOrganic(rowZ)) symbol[0] = static_cast<char>(symbol[0] - 'A' + 'a');
    text.append(symbol, length);
    return;
  }
  text += '[';
  if (isotope) AppendCTNumber(text, isotope);
  // Inside brackets each aromatic element with a symbol is lower-cased, so selenium becomes
  // "[se]", which ReadCTElement takes as aromatic.
  if (aromatic) symbol[0] = static_cast<char>(symbol[0] - 'A' + 'a');
  text.append(symbol, length);
  KxChem::KxAppendBracketAtomEnd(text, static_cast<int>(chirality), implicitH, charge, map);
}

// Takes the next entry at p and leaves p behind it. For "=(O" the first two characters are passed
// over and oxygen is returned.
KxCTAtomRead KxReadCTAtom(const char*& p, const char* end, KxCTAtomEntry& out) {
  // Cleared first, so no isotope, charge or map from an earlier atom is carried over.
  out = KxCTAtomEntry();
  while (p != end) {
    const char c = *p++;
    const char next = p != end ? *p : 0;
    switch (c) {
      // The separator is consumed, so p then stands after it; when the text simply runs out, kEnd
      // comes with p at end.
      case 0:
      case '\t':
      case ' ': return KxCTAtomRead::kEnd;
      case '[': return ReadCTBracket(p, end, out) ? KxCTAtomRead::kAtom : KxCTAtomRead::kBad;
      case '*': out.atomicNum = 0; return KxCTAtomRead::kAtom;
      case 'B':
      case 'b':
        out.atomicNum = 5;
        // Either case of the second letter is accepted, so "BR" is bromine, unlike in brackets,
        // where the second letter must be lower-case.
        if (next == 'r' || next == 'R') {
          ++p;
          out.atomicNum = 35;
        }
        return KxCTAtomRead::kAtom;
      case 'C':
        out.atomicNum = 6;
        if (next == 'l' || next == 'L') {
          ++p;
          out.atomicNum = 17;
        }
        return KxCTAtomRead::kAtom;
      case 'D':
      case 'T':
        out.atomicNum = 1;
        // The writer does not produce these letters for heavy hydrogen: an isotope sends it to the
        // bracket form.
        out.isotope = c == 'D' ? 2 : 3;
        return KxCTAtomRead::kAtom;
      case 'N': out.atomicNum = 7; return KxCTAtomRead::kAtom;
      case 'O': out.atomicNum = 8; return KxCTAtomRead::kAtom;
      case 'P': out.atomicNum = 15; return KxCTAtomRead::kAtom;
      case 'S': out.atomicNum = 16; return KxCTAtomRead::kAtom;
      case 'F': out.atomicNum = 9; return KxCTAtomRead::kAtom;
      case 'I': out.atomicNum = 53; return KxCTAtomRead::kAtom;
      case 'H': out.atomicNum = 1; return KxCTAtomRead::kAtom;
      case 'c': return AromaticCTAtom(6, out);
      case 'n': return AromaticCTAtom(7, out);
      case 'o': return AromaticCTAtom(8, out);
      case 'p': return AromaticCTAtom(15, out);
      case 's': return AromaticCTAtom(16, out);
      default: break;  // not an entry: skipped
    }
  }
  return KxCTAtomRead::kEnd;
}

}  // namespace KxSystem
