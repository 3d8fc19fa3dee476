// Residue records in molecule documents: the distinct residues once, as the top-level
// "residues" array, and per atom its entry number ("resindex"), the members that vary within a
// residue and its anisotropic temperature factors ("anisou").
#pragma once

#include <limits>
#include <vector>

#include "chem/perception/residue.h"
#include "json/json_types.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// The distinct residue records of a molecule's atoms in KxResidueLess order, each entry the
// record of the first atom met in molecule order. Fields outside that order (occupancy, B
// factor, hetero flag, serial number, alternate location, secondary bits) do not split
// entries. Holds pointers into the atoms' records: valid while the molecule is unchanged.
class KxJSONResidueTable {
 public:
  static constexpr unsigned kNone = std::numeric_limits<unsigned>::max();

  explicit KxJSONResidueTable(const KxMolBase& mol);

  bool empty() const { return m_entries.empty(); }
  const std::vector<const KxResidue*>& Entries() const { return m_entries; }
  // The entry number of the atom's residue; kNone for an atom without a residue record.
  unsigned EntryOf(const KxAtomBase& atom) const;

 private:
  std::vector<const KxResidue*> m_entries;
  std::vector<unsigned> m_entryByAtomIdx;
};

// Writes the "residues" member, nothing for an empty table. Residue names are escaped under
// KxJSONEscapeAngleBrackets.
void KxWriteJSONResidues(KxSystem::KxJSONWriter& writer, const KxJSONResidueTable& table, unsigned flags);

// Writes the atom's "anisou" and, when it has a residue record, "resindex" and the members of
// its own record that vary within a residue, into the open atom object at position in "atoms".
// An occupancy or B factor that is infinite is left out, with a warning, as a NaN one is.
void KxWriteJSONAtomResidue(KxSystem::KxJSONWriter& writer, const KxAtomBase& atom, unsigned position,
                            const KxJSONResidueTable& table);

// Reads the document's "residues" into residues (emptied first); absent gives none. False, with
// a warning, on an element that is not an object or a member of the wrong type. "anisou" in an
// entry cannot belong to an atom and is ignored with a warning.
bool KxReadJSONResidues(const KxSystem::KxJSONValue& document, std::vector<KxResidue>& residues);

// Reads the residue members of the atom object at position in "atoms" (its members found by
// the atom table, KxMolJSONAtomKeys) and stores a record on the atom when any was given; a
// "resindex" entry is the record's start. False, with a warning, on a "resindex" at or beyond
// residues.size(), a member of the wrong type or a refused store. A malformed "anisou" (not six
// 32-bit integers) is warned about and skipped.
bool KxReadJSONAtomResidue(const KxSystem::KxJSONMembers& atomObject, KxAtomBase& atom, unsigned position,
                           const std::vector<KxResidue>& residues);

}  // namespace KxChem
