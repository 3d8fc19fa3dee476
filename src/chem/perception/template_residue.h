// Builds peptides residue by residue from the built-in amino-acid templates.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;
class KxResidue;

// Adds template templateIndex (residue index minus 1: 0 "ALA" ... 19 "VAL", 20 "UNK",
// 21 "ASX", 22 "GLX") to the molecule, each atom carrying a copy of residue with the next
// serial number; bonds the new N to previousCarbon when given, else (with chargeN) makes an
// NH3+ terminus; with addOXT adds a charged terminal oxygen. Returns the new carbonyl
// carbon, the link for the next residue; null for a template index out of range.
KxAtomBase* KxBuildTemplateResidue(KxMolBase& mol, KxAtomBase* previousCarbon,
                                   unsigned templateIndex, const KxResidue& residue,
                                   unsigned& serial, bool chargeN, bool addOXT);

}  // namespace KxChem
