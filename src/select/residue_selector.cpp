/*
 * Names residues by four parts and gathers them in ordered sets, either from text or from the
 * atoms of a molecule. List text is cut into pieces by parse_selector_set, and each piece passes
 * through FromString, which splits, trims and checks the fields. The functions that read a
 * molecule end in Collect, which turns each accepted atom into a selector through FromAtom.
 * KxResidueSelector joins the two ways: it builds the atom's selector and looks it up in its set,
 * so text matches an atom only if all four parts come out the same.
 */
#include "select/residue_selector.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "select/select.h"
#include "select/selection_error.h"
#include "select/text_predicates.h"
#include "system/iter_handle.h"

namespace KxSel {
namespace {

// Unsigned byte order, shorter first on a common prefix.
int CompareBytes(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Plain char may be signed, which would put bytes from 0x80 up before the ASCII letters on
    // some platforms.
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A field of only blanks is kept as it is, so a blank chain or insert code survives.
std::string TrimField(const std::string& field) {
  size_t begin = 0, end = field.size();
  while (begin < end && IsSpaceOrTab(field[begin])) ++begin;
  if (begin == end) return field;
  while (end > begin && IsSpaceOrTab(field[end - 1])) --end;
  return field.substr(begin, end - begin);
}

// Unlike TrimField, this turns an all-blank piece into an empty one, which the caller skips. It
// also takes off "\r", which is no separator and so stays on a piece when lines end in "\r\n".
std::string TrimPiece(const std::string& piece) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t begin = 0, end = piece.size();
  while (begin < end && blank(piece[begin])) ++begin;
  while (end > begin && blank(piece[end - 1])) --end;
  return piece.substr(begin, end - begin);
}

// Fields up to each ":"; a ":" at the very end opens no further field.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  // "ALA:10: :A:" gives four fields: after the last colon start equals the size and the loop ends.
  // Two colons side by side do give an empty field.
  while (start < text.size()) {
    const size_t colon = text.find(':', start);
    if (colon == std::string::npos) {
      fields.push_back(text.substr(start));
      break;
    }
    fields.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
  return fields;
}

// Optional leading white space and sign, then digits only, within the signed 32-bit range.
bool ParseResidueNumber(const std::string& field, int32_t& out) {
  size_t i = 0;
  // TrimField removes only spaces and tabs, so other leading white space can still arrive here.
  // The same characters after the digits fail the digit test.
  while (i < field.size() && (IsSpaceOrTab(field[i]) || field[i] == '\n' || field[i] == '\r' ||
                              field[i] == '\v' || field[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  // Catches an empty field, a blank one that TrimField kept, and a sign alone.
  if (i == field.size()) return false;
  int64_t value = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    value = value * 10 + (field[i] - '0');
    // Stopping here keeps the 64-bit value from overflowing however many digits follow. 2147483648
    // itself must pass, since with a minus sign it is the lowest 32-bit number; without one the
    // test after the loop rejects it.
    if (value > 2147483648LL) return false;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return false;
  out = static_cast<int32_t>(value);
  return true;
}

// A space is no separator, so "ALA : 10 : : A" stays one piece. A tab is one, so a list cannot
// hold a tab inside a field, though FromString alone accepts it.
bool IsSeparator(char c) { return c == ',' || c == ';' || c == '&' || c == '\t' || c == '\n'; }

// The atoms of one residue give equal selectors, so the set keeps a single entry for them.
template <class Accept>
SelectorSet Collect(const KxChem::KxMolBase& mol, Accept accept) {
  SelectorSet out;
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (accept(**it)) out.insert(Selector::FromAtom(**it));
  return out;
}

}  // namespace

Selector::Selector(std::string name, int32_t residueNumber, std::string chain,
                   std::string insertCode)
    : name(std::move(name)),
      residue_number(residueNumber),
      chain(std::move(chain)),
      insert_code(std::move(insertCode)) {}

Selector Selector::FromAtom(const KxChem::KxAtomBase& atom) {
  const KxChem::KxResidue& residue = KxChem::KxAtomGetResidue(atom);
  // Chain and insert code are one character long here even when blank, so a selector whose chain
  // or insert code is an empty string equals no atom's selector.
  return Selector(residue.GetName(), residue.GetResidueNumber(),
                  std::string(1, ChainCharacter(residue)),
                  std::string(1, residue.GetInsertCode()));
}

Selector Selector::FromString(const std::string& text) {
  std::vector<std::string> fields = SplitFields(text);
  if (fields.size() != 4)
    throw SelectionError("Invalid selector format: " + text + " (expected NAME:NUMBER:ICODE:CHAIN)");
  // Trimming waits until the text is split and counted, so the format error quotes the text as it
  // was given.
  for (std::string& field : fields) field = TrimField(field);
  int32_t number = 0;
  if (!ParseResidueNumber(fields[1], number))
    throw SelectionError("Invalid residue number in selector: " + fields[1]);
  // The last two fields change places, because the text has the insert code first and the
  // constructor takes the chain first: "GLY:2:C:A" has chain "A" and insert code "C".
  return Selector(fields[0], number, fields[3], fields[2]);
}

std::string Selector::ToString() const {
  return name + ":" + std::to_string(residue_number) + ":" + insert_code + ":" + chain;
}

bool operator<(const Selector& a, const Selector& b) {
  // A nonzero result decides the order; a tie falls through to the next key. All four parts take
  // part here as in operator==, so the set merges only equal selectors. A new field would have to
  // go into both.
  if (int c = CompareBytes(a.chain, b.chain)) return c < 0;
  if (a.residue_number != b.residue_number) return a.residue_number < b.residue_number;
  if (int c = CompareBytes(a.insert_code, b.insert_code)) return c < 0;
  return CompareBytes(a.name, b.name) < 0;
}
bool operator>(const Selector& a, const Selector& b) { return b < a; }
bool operator<=(const Selector& a, const Selector& b) { return !(a > b); }
bool operator>=(const Selector& a, const Selector& b) { return !(a < b); }
bool operator==(const Selector& a, const Selector& b) {
  return a.name == b.name && a.residue_number == b.residue_number && a.chain == b.chain &&
         a.insert_code == b.insert_code;
}
bool operator!=(const Selector& a, const Selector& b) { return !(a == b); }

// Split by hand rather than with a regular expression: the standard library's matcher recurses
// once per byte of a separator run, so a long run from a caller could exhaust the stack.
SelectorSet parse_selector_set(const std::string& text) {
  SelectorSet out;
  size_t start = 0;
  while (start <= text.size()) {
    // Text that starts with a separator gives an empty first piece, which is skipped. After that,
    // start lands on a character that is no separator, so each round moves forward.
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    const std::string piece = TrimPiece(text.substr(start, end - start));
    if (!piece.empty()) out.insert(Selector::FromString(piece));
    while (end < text.size() && IsSeparator(text[end])) ++end;
    if (end == text.size()) break;
    start = end;
  }
  return out;
}

SelectorSet mol_to_selector_set(const KxChem::KxMolBase& mol) {
  return Collect(mol, [](const KxChem::KxAtomBase&) { return true; });
}

SelectorSet selector_set(const KxSelect& select) {
  // The selection is evaluated once for the whole molecule; the loop then only tests the bit at
  // each atom's index.
  const AtomMask selected = select.SelectAll();
  return Collect(select.GetMol(),
                 [&selected](const KxChem::KxAtomBase& atom) { return selected.Test(atom.GetIdx()); });
}

SelectorSet selector_set(KxChem::KxMolBase& mol, const KxSelection& selection) {
  return selector_set(KxSelect(mol, selection));
}

SelectorSet selector_set(KxChem::KxMolBase& mol, const std::string& text) {
  return selector_set(mol, KxSelection::Parse(text));
}

// The result is ordered as text, not as selectors: "ALA:10: :A" comes before "ALA:2: :A", while a
// SelectorSet puts residue 2 first.
std::set<std::string> str_selector_set(KxChem::KxMolBase& mol, const std::string& text) {
  std::set<std::string> out;
  for (const Selector& selector : selector_set(mol, text)) out.insert(selector.ToString());
  return out;
}

std::string get_selector_string(const KxChem::KxAtomBase& atom) {
  return Selector::FromAtom(atom).ToString();
}

KxResidueSelector::KxResidueSelector(const std::string& text)
    : m_selectors(parse_selector_set(text)) {}

KxResidueSelector::KxResidueSelector(const SelectorSet& selectors) : m_selectors(selectors) {}

// The name counts too, so an atom with the right number and chain but another residue name is
// refused. Atoms without a residue record are accepted only when "UNL:1: : " is in the set.
bool KxResidueSelector::operator()(const KxChem::KxAtomBase& atom) const {
  return m_selectors.count(Selector::FromAtom(atom)) != 0;
}

}  // namespace KxSel
