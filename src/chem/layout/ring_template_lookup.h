// A ring-system copy's template found and applied in one step, with the outcome remembered for
// copies of the same shape, which the drug-like molecules of a set mostly repeat.
#pragma once

#include <string>
#include <vector>

#include "chem/layout/ring_template_table.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// KxFindRingTemplate and, when it finds an entry, KxApplyRingTemplate on copy; returns the
// entry or -1. copy is a ring-system copy whose atoms' map indices name their part atoms
// (partAtoms maps them). For the built-in table and a copy without cis/trans bonds, the
// outcome (entry, key, atom order, positions and marks) is kept under the copy's shape: its
// atoms in order with their element classes and the bonds their part atoms have beyond the copy,
// and its bonds in order. A copy met again in that shape gets the same order, positions, marks
// and key without the key being written again; its elements and bonds are then left as they
// were instead of simplified, which nothing after the lookup reads. Thread-safe.
int KxLookUpRingTemplate(KxMolBase& copy, std::string& key, const std::vector<KxAtomBase*>& partAtoms,
                         const KxRingTemplateTable& table = KxBuiltinRingTemplates());

}  // namespace KxChem
