// Residue selectors: one residue named as NAME:NUMBER:ICODE:CHAIN, ordered sets of them, and
// the atom functor that accepts the atoms of the residues in a set.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "select/selection.h"
#include "system/unary_function.h"

namespace KxChem {
class KxAtomBase;
class KxMolBase;
}  // namespace KxChem

namespace KxSel {

class KxSelect;

struct Selector {
  std::string name;
  int32_t residue_number = 0;
  std::string chain;
  std::string insert_code = " ";

  Selector() = default;
  Selector(std::string name, int32_t residueNumber, std::string chain,
           std::string insertCode = " ");

  // The selector of the atom's residue; an atom without a record gives "UNL:1: : ".
  static Selector FromAtom(const KxChem::KxAtomBase& atom);
  // Four ":"-separated fields, each trimmed of spaces and tabs unless blank; throws
  // SelectionError on another field count or a residue number that is not a 32-bit integer.
  static Selector FromString(const std::string& text);
  // The text writes the insert code before the chain.
  std::string ToString() const;
};

// Chain, then residue number, then insert code, then name; strings in unsigned byte order.
bool operator<(const Selector& a, const Selector& b);
bool operator>(const Selector& a, const Selector& b);
bool operator<=(const Selector& a, const Selector& b);
bool operator>=(const Selector& a, const Selector& b);
bool operator==(const Selector& a, const Selector& b);
bool operator!=(const Selector& a, const Selector& b);

using SelectorSet = std::set<Selector>;

// Pieces separated by runs of ",", ";", "&", tab or line feed; blank pieces are skipped.
// Throws the SelectionError of the first piece that does not parse.
SelectorSet parse_selector_set(const std::string& text);
SelectorSet mol_to_selector_set(const KxChem::KxMolBase& mol);
// The residues of the atoms that a selection matches; the text form throws SelectionError.
SelectorSet selector_set(KxChem::KxMolBase& mol, const std::string& text);
SelectorSet selector_set(KxChem::KxMolBase& mol, const KxSelection& selection);
SelectorSet selector_set(const KxSelect& select);
std::set<std::string> str_selector_set(KxChem::KxMolBase& mol, const std::string& text);
std::string get_selector_string(const KxChem::KxAtomBase& atom);

// Keeps no reference to a molecule.
class KxResidueSelector : public KxSystem::KxUnaryPredicate<KxChem::KxAtomBase> {
 public:
  // Throws SelectionError as parse_selector_set does.
  explicit KxResidueSelector(const std::string& text);
  explicit KxResidueSelector(const SelectorSet& selectors);
  KxResidueSelector(const KxResidueSelector& other) = default;

  bool operator()(const KxChem::KxAtomBase& atom) const override;
  KxResidueSelector* CreateCopy() const override { return new KxResidueSelector(*this); }

  const SelectorSet& GetSelectors() const { return m_selectors; }

 private:
  SelectorSet m_selectors;
};

}  // namespace KxSel
