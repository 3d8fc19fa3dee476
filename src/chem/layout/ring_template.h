// Ring-system coordinates from the template table: the skeleton key of a ring-system copy,
// simplified stage by stage until a key is found, and the template's positions given to it.
#pragma once

#include <string>
#include <vector>

#include "chem/layout/ring_template_table.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// The position of the entry whose key equals text, by binary search over the table, or -1.
int KxRingTemplateIndexSearch(const char* text, const KxRingTemplateTable& table = KxBuiltinRingTemplates());

// Simplifies skeleton in place and looks up its canonical SMILES after each stage: single bonds
// with large-ring cis/trans bonds kept (those written with their marks, the error level raised
// to 5 meanwhile so the writer stays quiet), element classes, nitrogen as carbon, all carbon.
// key receives the last text looked up; returns the entry found or -1.
int KxFindRingTemplate(KxMolBase& skeleton, std::string& key,
                       const KxRingTemplateTable& table = KxBuiltinRingTemplates());

// The bonds the part atom of a skeleton atom (named by its map index in partAtoms) has beyond
// the skeleton.
unsigned KxRingSkeletonExtraBonds(const KxAtomBase& atom, const std::vector<KxAtomBase*>& partAtoms);

// The first stage alone for a skeleton with a large-ring cis/trans bond kept: its all-carbon key
// with the kept bonds marked. -1 when there is no such bond or no entry.
int KxFindStereoRingTemplate(KxMolBase& skeleton, std::string& key,
                             const KxRingTemplateTable& table = KxBuiltinRingTemplates());

// Puts skeleton's atoms in canonical order and gives them the entry's positions (z = 0). An
// entry with weights, on a skeleton with atoms that carry bonds outside it, is applied under the
// skeleton's symmetry that scores best: the sum over atoms of the template atom's weight times
// the bonds the atom has beyond the skeleton; each atom's integer type then carries the
// template's fixed-direction mark. partAtoms maps a skeleton atom's map index to its part atom.
// The symmetries come from KxRingSkeletonSelfMatches, which finds them once per skeleton shape.
void KxApplyRingTemplate(KxMolBase& skeleton, int index, const std::vector<KxAtomBase*>& partAtoms,
                         const KxRingTemplateTable& table = KxBuiltinRingTemplates());

}  // namespace KxChem
