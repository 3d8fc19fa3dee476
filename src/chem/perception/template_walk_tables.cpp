// The residue templates: 34 side chains walked from the CA and 12 bases walked from the C1',
// each atom after the atom whose expansion pushes it, children in ascending atomic number,
// heavy degree and (for ties) listed order.
#include "chem/perception/template_program.h"

namespace KxChem {

// Read each walk depth first: an atom's children are tested before its remaining siblings. In MEN,
// CE2 hangs on ND2 and so comes before OD1. Lighter elements go first, as with NE2 before OE1 in
// GLN; for equal elements the lower heavy degree does, so ILE lists CG2 (1) before CG1 (2). In
// rings one neighbour is reached the long way round: PHE gets to CD2 through CE2, and CD2-CG
// closes the ring. PRO and HYP close on N, which their walks don't list. A new row must keep this
// order, or the walk meets its atoms in another sequence.
const KxResidueTemplateDef kKxSideChainTemplates[] = {
    {"GLY", "CA", ""},
    {"ALA", "CA CB(CA)", ""},
    {"ABA", "CA CB(CA) CG(CB)", ""},
    {"PRO", "CA CB(CA) CG(CB) CD(CG)", "CD-N"},
    {"ORN", "CA CB(CA) CG(CB) CD(CG) NE(CD)", ""},
    {"ARG", "CA CB(CA) CG(CB) CD(CG) NE(CD) CZ(NE) NH1(CZ) NH2(CZ)", ""},
    {"LYS", "CA CB(CA) CG(CB) CD(CG) CE(CD) NZ(CE)", ""},
    {"MLY", "CA CB(CA) CG(CB) CD(CG) CE(CD) NZ(CE) CH1(NZ) CH2(NZ)", ""},
    {"PCA", "CA CB(CA) CG(CB) CD(CG) OE(CD)", ""},
    {"GLN", "CA CB(CA) CG(CB) CD(CG) NE2(CD) OE1(CD)", ""},
    {"GLU", "CA CB(CA) CG(CB) CD(CG) OE1(CD) OE2(CD)", ""},
    {"LYZ", "CA CB(CA) CG(CB) CD(CG) CE(CD) NZ(CE) OH(CD)", ""},
    {"MET", "CA CB(CA) CG(CB) SD(CG) CE(SD)", ""},
    {"MSE", "CA CB(CA) CG(CB) SE(CG) CE(SE)", ""},
    {"ASN", "CA CB(CA) CG(CB) ND2(CG) OD1(CG)", ""},
    {"MEN", "CA CB(CA) CG(CB) ND2(CG) CE2(ND2) OD1(CG)", ""},
    {"ASP", "CA CB(CA) CG(CB) OD1(CG) OD2(CG)", ""},
    {"LEU", "CA CB(CA) CG(CB) CD1(CG) CD2(CG)", ""},
    {"HYP", "CA CB(CA) CG(CB) CD(CG) OD(CG)", "CD-N"},
    {"HIS", "CA CB(CA) CG(CB) CD2(CG) NE2(CD2) CE1(NE2) ND1(CE1)", "CG-ND1"},
    {"TRP", "CA CB(CA) CG(CB) CD1(CG) NE1(CD1) CE2(NE1) CZ2(CE2) CH2(CZ2) CZ3(CH2) CE3(CZ3) CD2(CE3)",
     "CD2-CE2 CD2-CG"},
    {"PHE", "CA CB(CA) CG(CB) CD1(CG) CE1(CD1) CZ(CE1) CE2(CZ) CD2(CE2)", "CD2-CG"},
    {"TYR", "CA CB(CA) CG(CB) CD1(CG) CE1(CD1) CZ(CE1) CE2(CZ) CD2(CE2) OH(CZ)", "CD2-CG"},
    {"PTR",
     "CA CB(CA) CG(CB) CD2(CG) CE2(CD2) CZ(CE2) CE1(CZ) CD1(CE1) OH(CZ) P(OH) O3P(P) O2P(P) O1P(P)",
     "CD1-CG"},
    {"CGU", "CA CB(CA) CG(CB) CD1(CG) OE1(CD1) OE2(CD1) CD2(CG) OE3(CD2) OE4(CD2)", ""},
    {"CYS", "CA CB(CA) SG(CB)", ""},
    {"CME", "CA CB(CA) SG(CB) SD(SG) CE(SD) CZ(CE) OH(CZ)", ""},
    {"CSD", "CA CB(CA) SG(CB) OD1(SG) OD2(SG)", ""},
    {"SER", "CA CB(CA) OG(CB)", ""},
    {"SEP", "CA CB(CA) OG(CB) P(OG) O3P(P) O2P(P) O1P(P)", ""},
    {"VAL", "CA CB(CA) CG1(CB) CG2(CB)", ""},
    {"ILE", "CA CB(CA) CG2(CB) CG1(CB) CD1(CG1)", ""},
    {"THR", "CA CB(CA) CG2(CB) OG1(CB)", ""},
    {"TPO", "CA CB(CA) CG2(CB) OG1(CB) P(OG1) O3P(P) O2P(P) O1P(P)", ""},
};
// Derived from the array, so a new row is counted by itself, but the table-size test expects 34
// and must change with it.
const unsigned kKxSideChainTemplateCount = sizeof(kKxSideChainTemplates) / sizeof(kKxSideChainTemplates[0]);

// One-letter names are padded on the left to three characters, the width that residue names are
// packed from. From N9 the walk takes C8 (heavy degree 2) before C4 (3), so C4 is reached last
// round the rings and needs two closures, to C5 and N9. In adenine C6 and C4 tie below C5, both
// carbons of degree 3; the row lists just one of the two orders. Exocyclic oxygens such as O6 in
// guanine come late because they wait on the stack beneath the nitrogen branch. PSU is the one
// base joined to the sugar through a carbon.
const KxResidueTemplateDef kKxBaseTemplates[] = {
    {"  A", "C1' N9(C1') C8(N9) N7(C8) C5(N7) C6(C5) N6(C6) N1(C6) C2(N1) N3(C2) C4(N3)", "C4-C5 C4-N9"},
    {"1MA", "C1' N9(C1') C8(N9) N7(C8) C5(N7) C6(C5) N6(C6) N1(C6) CM1(N1) C2(N1) N3(C2) C4(N3)",
     "C4-C5 C4-N9"},
    {"  G", "C1' N9(C1') C8(N9) N7(C8) C5(N7) C6(C5) N1(C6) C2(N1) N2(C2) N3(C2) C4(N3) O6(C6)",
     "C4-C5 C4-N9"},
    {"2MG", "C1' N9(C1') C8(N9) N7(C8) C5(N7) C6(C5) N1(C6) C2(N1) N2(C2) CM2(N2) N3(C2) C4(N3) O6(C6)",
     "C4-C5 C4-N9"},
    {"M2G",
     "C1' N9(C1') C8(N9) N7(C8) C5(N7) C6(C5) N1(C6) C2(N1) N3(C2) C4(N3) N2(C2) CM1(N2) CM2(N2) O6(C6)",
     "C4-C5 C4-N9"},
    {"7MG", "C1' N9(C1') C8(N9) N7(C8) CM7(N7) C5(N7) C6(C5) N1(C6) C2(N1) N2(C2) N3(C2) C4(N3) O6(C6)",
     "C4-C5 C4-N9"},
    {"  C", "C1' N1(C1') C6(N1) C5(C6) C4(C5) N4(C4) N3(C4) C2(N3) O2(C2)", "C2-N1"},
    {"  U", "C1' N1(C1') C6(N1) C5(C6) C4(C5) N3(C4) C2(N3) O2(C2) O4(C4)", "C2-N1"},
    {"5MC", "C1' N1(C1') C6(N1) C5(C6) CM5(C5) C4(C5) N4(C4) N3(C4) C2(N3) O2(C2)", "C2-N1"},
    {"  T", "C1' N1(C1') C6(N1) C5(C6) C5M(C5) C4(C5) N3(C4) C2(N3) O2(C2) O4(C4)", "C2-N1"},
    {"PSU", "C1' C5(C1') C6(C5) N1(C6) C2(N1) N3(C2) C4(N3) O4(C4) O2(C2)", "C4-C5"},
    {" YG",
     "C1' N9(C1') C8(N9) N7(C8) C5(N7) C6(C5) N1(C6) C2(N1) N2(C2) C11(N2) C10(C11) C12(C11) C13(C12) "
     "C14(C13) C15(C14) C16(C15) O17(C16) O18(C16) C19(O18) N20(C15) C21(N20) O22(C21) O23(C21) "
     "C24(O23) N3(C2) C3(N3) C4(N3) O6(C6)",
     "C12-N1 C4-C5 C4-N9"},
};
// The same holds here: the count follows the array, and the test expects 12.
const unsigned kKxBaseTemplateCount = sizeof(kKxBaseTemplates) / sizeof(kKxBaseTemplates[0]);

}  // namespace KxChem
