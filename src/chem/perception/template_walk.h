// The residue template walk: names a side chain or base from its anchor atom.
#pragma once

#include <cstdint>
#include <vector>

#include "chem/perception/residue_work.h"
#include "chem/perception/template_program.h"

namespace KxChem {

// Bounds of the walk state; a walk that would go past either fails.
constexpr unsigned KxTemplateWalkMaxPending = 64;
constexpr unsigned KxTemplateWalkMaxMatched = 64;

// Walks from the anchor (a CA or a C1', by atom index) over the graph's bonds of non-zero order
// as the program directs and returns the packed residue name of the accepted template, or 0.
// work holds one record per atom index of the graph; the walk reads atomic numbers, PDB indices,
// residue numbers and chains from it and gives every named atom its PDB index, atom name and
// the anchor's residue number and chain; the indices of the named atoms are appended to named
// when it is given.
uint32_t KxMatchResidueTemplate(const KxResidueGraph& graph, uint32_t anchor, KxResidueWork* work,
                                const KxTemplateProgram& program, std::vector<unsigned>* named = nullptr);

}  // namespace KxChem
