// The atom properties the screen's molecule counts read (screen_counts.h) beyond those of the
// plain graph, each column read once through the molecule's own accessors when a count first
// needs it, and kept for the rest of a target scope: halogen flag, formal charge, degree, total
// degree, total hydrogen count and heavy valence, by the plain graph's atom number.
//
// Threads: a table belongs to one molecule on one thread (a target scope's).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace KxChem {

class KxScreenPlainGraph;

class KxScreenCountTable {
 public:
  enum Column { kHalogen, kCharge, kDegree, kTotalDegree, kTotalHCount, kHvyValence, kColumns };

  // The column's values by atom number of graph, which must be plain and the same graph at every
  // call.
  const std::vector<int32_t>& Get(const KxScreenPlainGraph& graph, Column column);
  // Nothing read, the columns keeping their room for the next graph.
  void Reset() { std::fill(std::begin(m_read), std::end(m_read), false); }

 private:
  bool m_read[kColumns] = {};
  std::vector<int32_t> m_columns[kColumns];
};

}  // namespace KxChem
