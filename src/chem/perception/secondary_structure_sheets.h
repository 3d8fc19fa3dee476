// Sheets from strands: the sheet step of the secondary-structure assignment.
#pragma once

#include <utility>
#include <vector>

#include "chem/perception/secondary_structure_assign.h"

namespace KxChem {

// Numbers the sheets and their strands into rec, as a scan that, once per new sheet, starts a
// sheet at the first strand holding a residue with serial 0 and then makes one propagation pass
// over every strand residue t of a sheet and each donor k of t with serial 0: the pass counts a
// strand of t's sheet for each such pair and, where the bridge marks of t and k are equal,
// writes k's strand into t's sheet with that count, parallel or not as t and its mark say.
// strands are disjoint runs of residues in increasing order; bridge holds the marks (0 none,
// 1 parallel, 2 antiparallel). The answer is the scan's, found in time near-linear in the pairs
// rather than one pass per sheet.
void KxAssignSheets(const std::vector<std::vector<int>>& donors, const std::vector<unsigned char>& bridge,
                    const std::vector<std::pair<int, int>>& strands, std::vector<KxSecStructRecord>& rec);

}  // namespace KxChem
