/*
 * Answers each text leaf in two ways that have to agree: Evaluate reads one atom directly, while
 * EvaluateSet works from columns the context supplies and filters the candidates into a mask. For
 * atom and residue names the pattern is decided over the dictionary texts first, and atoms are
 * then tested by their ids. Chain, alternate location and element compare the column values
 * themselves. A change to how one path reads or compares a text needs the same change in the
 * other.
 */
#include "select/text_predicates.h"

#include <string_view>
#include <utility>

#include "chem/model/atom_base.h"
#include "chem/model/elements.h"
#include "chem/perception/residue_atom.h"
#include "select/atom_mask.h"
#include "select/evaluation_context.h"
#include "select/id_test.h"
#include "select/selection_arrays.h"
#include "select/text_helpers.h"

namespace KxSel {
namespace {

// Shared by the single-atom and set paths, so both treat a text alike. The flag comes from the
// constructor, which spares a scan of the pattern for each text.
bool MatchPattern(const std::string& pattern, bool wildcard, std::string_view text) {
  return wildcard ? WildcardMatch(pattern, text) : pattern == text;
}

// A value longer or shorter than one character never matches.
bool MatchOneChar(const std::string& value, char c) { return value.size() == 1 && value[0] == c; }

// MatchOneChar over a column of characters.
void FilterOneChar(const std::string& value, const KxSystem::KxBulkVector<char>& column,
                   const AtomMask& candidates, AtomMask& out) {
  // Without this exit a value such as "AB" would select by its first letter, where MatchOneChar
  // refuses it. `out` is left untouched.
  if (value.size() != 1) return;
  const char c = value[0];
  const char* text = column.data();
  candidates.Filter(out, [=](size_t i) { return text[i] == c; });
}

// The candidates whose dictionary text `ids` names is one that `decided` holds for.
void FilterDecided(const KxChem::KxNarrowColumn<uint32_t>& ids, const std::vector<uint8_t>& decided,
                   const AtomMask& candidates, AtomMask& out) {
  // The lambda is generic because WithIdTest chooses the type of the test it passes in.
  WithIdTest(ids, decided, [&](auto test) { candidates.Filter(out, test); });
}

}  // namespace

char ChainCharacter(const KxChem::KxResidue& residue) {
  const std::string& chain = residue.GetChainID();
  // An empty id and an id of one space give the same character, so a chain value of one space
  // selects both.
  return chain.empty() ? ' ' : chain[0];
}

// One scan to the terminating zero, where measuring the text and then trimming it took three.
std::string_view TrimmedAtomName(const KxChem::KxAtomBase& atom) {
  const char* name = atom.GetName();
  if (!name) return std::string_view();
  while (*name == ' ') ++name;
  // `end` stays one past the last byte that is not a space, so inner spaces survive: " A A " gives
  // "A A". A name of spaces only leaves `end` at `name` and gives an empty view.
  const char* end = name;
  for (const char* c = name; *c; ++c)
    if (*c != ' ') end = c + 1;
  return std::string_view(name, static_cast<size_t>(end - name));
}

// The flag is computed from m_pattern, not from the parameter, which has been moved from by then;
// this relies on m_pattern being declared first. The KxSel:: qualifier is needed because the
// member HasWildcard hides the free function.
NamePredicate::NamePredicate(std::string pattern)
    : m_pattern(std::move(pattern)), m_hasWildcard(KxSel::HasWildcard(m_pattern)) {}

bool NamePredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return MatchPattern(m_pattern, m_hasWildcard, TrimmedAtomName(atom));
}

void NamePredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                AtomMask& out) const {
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kNames).fields;
  // Nothing is trimmed here, so this agrees with Evaluate only while the dictionary holds names
  // already trimmed as TrimmedAtomName does.
  const std::vector<uint8_t> match = SelectionArrays::Decide(
      a.names, [&](const std::string& name) { return MatchPattern(m_pattern, m_hasWildcard, name); });
  FilterDecided(a.nameId, match, candidates, out);
}

std::string NamePredicate::ToString() const { return "name " + m_pattern; }

ResnPredicate::ResnPredicate(std::string pattern)
    : m_pattern(std::move(pattern)), m_hasWildcard(KxSel::HasWildcard(m_pattern)) {}

bool ResnPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  // Unlike the atom name, the residue name is matched just as GetName returns it, with any spaces
  // counting.
  return MatchPattern(m_pattern, m_hasWildcard, KxChem::KxAtomGetResidue(atom).GetName());
}

void ResnPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                AtomMask& out) const {
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueNames).fields;
  const std::vector<uint8_t> match = SelectionArrays::Decide(
      a.resNames, [&](const std::string& name) { return MatchPattern(m_pattern, m_hasWildcard, name); });
  FilterDecided(a.resnId, match, candidates, out);
}

std::string ResnPredicate::ToString() const { return "resn " + m_pattern; }

ChainPredicate::ChainPredicate(std::string value) : m_value(std::move(value)) {}

bool ChainPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return MatchOneChar(m_value, ChainCharacter(KxChem::KxAtomGetResidue(atom)));
}

void ChainPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                 AtomMask& out) const {
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueFields).fields;
  // The column has to hold what ChainCharacter returns, including the space for an empty id, or
  // the two paths part.
  FilterOneChar(m_value, a.chain, candidates, out);
}

std::string ChainPredicate::ToString() const { return "chain " + m_value; }

AltPredicate::AltPredicate(std::string value) : m_value(std::move(value)) {}

bool AltPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return MatchOneChar(m_value, KxChem::KxAtomGetResidue(atom).GetAlternateLocation());
}

void AltPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                               AtomMask& out) const {
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueFields).fields;
  FilterOneChar(m_value, a.alt, candidates, out);
}

std::string AltPredicate::ToString() const { return "alt " + m_value; }

// The number is looked up from the symbol as given; the normalised case serves only GetSymbol and
// ToString.
ElemPredicate::ElemPredicate(const std::string& symbol)
    : m_atomicNum(static_cast<int32_t>(KxChem::KxGetAtomicNum(symbol.c_str()))),
      m_symbol(NormaliseElementSymbol(symbol)) {}

bool ElemPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  // Comparing in 64 signed bits keeps a negative m_atomicNum from equalling a large unsigned
  // number.
  return static_cast<int64_t>(atom.GetAtomicNum()) == m_atomicNum;
}

void ElemPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                AtomMask& out) const {
  const SelectionArrays& a = context.GetArrays();
  if (m_atomicNum < 0) return;  // no atom's number is negative
  // The cast keeps the value only because negatives have left above; -1 would become 4294967295.
  const uint32_t z = static_cast<uint32_t>(m_atomicNum);
  a->fields->atomicNum.With([&](const auto* atomicNum) {
    // The column's entry type varies with its width, so each entry is widened to `z` rather than
    // `z` cut to the entry: 300 cut to one byte would be 44 and match the wrong element.
    candidates.Filter(out, [=](size_t i) { return uint32_t{atomicNum[i]} == z; });
  });
}

std::string ElemPredicate::ToString() const { return "elem " + m_symbol; }

}  // namespace KxSel
