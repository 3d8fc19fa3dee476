/*
 * Matches atoms by residue or atom name after bringing both sides to one normal form. The pattern
 * is normalised once at construction and the atom's name at each call, with the same two flags, so
 * the final test is plain string equality.
 */
#include "select/name_match_predicates.h"

#include "chem/model/atom_base.h"
#include "chem/perception/residue_atom.h"

namespace KxSel {

std::string NormaliseName(const std::string& text, bool caseSensitive, bool whitespaceSensitive) {
  std::string out = text;
  if (!caseSensitive) {
    // Bytes outside A to Z stay as they are, whatever the locale.
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (!whitespaceSensitive) {
    const size_t first = out.find_first_not_of(" \t");
    // A text of blanks alone becomes empty. Without this return, substr would be called with npos
    // as its start and throw.
    if (first == std::string::npos) return std::string();
    // For " CA " the first kept position is 1 and the last is 2, so the length is 2 and "CA"
    // remains.
    out = out.substr(first, out.find_last_not_of(" \t") - first + 1);
  }
  return out;
}

KxHasResidueName::KxHasResidueName(const std::string& text, bool caseSensitive,
                                   bool whitespaceSensitive)
    : m_pattern(NormaliseName(text, caseSensitive, whitespaceSensitive)),
      m_caseSensitive(caseSensitive),
      m_whitespaceSensitive(whitespaceSensitive) {}

bool KxHasResidueName::operator()(const KxChem::KxAtomBase& atom) const {
  return NormaliseName(KxChem::KxAtomGetResidue(atom).GetName(), m_caseSensitive,
                       m_whitespaceSensitive) == m_pattern;
}

KxHasAtomNameAdvanced::KxHasAtomNameAdvanced(const std::string& text, bool caseSensitive,
                                             bool whitespaceSensitive)
    : m_pattern(NormaliseName(text, caseSensitive, whitespaceSensitive)),
      m_caseSensitive(caseSensitive),
      m_whitespaceSensitive(whitespaceSensitive) {}

bool KxHasAtomNameAdvanced::operator()(const KxChem::KxAtomBase& atom) const {
  return NormaliseName(atom.GetName(), m_caseSensitive, m_whitespaceSensitive) == m_pattern;
}

}  // namespace KxSel
