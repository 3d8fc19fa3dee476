/*
 * Reads one atom property for all atoms of a graph on first request and returns the stored column
 * afterwards. The read flag alone decides, so a table moved to another graph must be reset first.
 */
#include "chem/search/screen_count_table.h"

#include "chem/model/atom_base.h"
#include "chem/search/screen_plain_graph.h"

namespace KxChem {

const std::vector<int32_t>& KxScreenCountTable::Get(const KxScreenPlainGraph& graph, Column column) {
  std::vector<int32_t>& values = m_columns[column];
  if (m_read[column]) return values;
  m_read[column] = true;
  // Values left from an earlier graph do no harm, as the loop overwrites each entry.
  values.resize(graph.NumAtoms());
  for (uint32_t u = 0; u < graph.NumAtoms(); ++u) {
    const KxAtomBase& atom = *graph.Atom(u);
    switch (column) {
      case kHalogen: values[u] = atom.IsHalogen() ? 1 : 0; break;
      case kCharge: values[u] = atom.GetFormalCharge(); break;
      case kDegree: values[u] = int32_t(atom.GetDegree()); break;
      case kTotalDegree: values[u] = int32_t(atom.GetTotalDegree()); break;
      case kTotalHCount: values[u] = int32_t(atom.GetTotalHCount()); break;
      case kHvyValence: values[u] = int32_t(atom.GetHvyValence()); break;
      // Names the number of columns and lies past both arrays, so it must not be requested.
      case kColumns: break;
    }
  }
  return values;
}

}  // namespace KxChem
