// Residue atom order: for residues with a fixed atom order, the four-character atom names
// in that order as one text of four-character entries (blanks are part of the entries),
// with the one or two residue indices that use the list.
#include "chem/perception/residue_order_lists.h"

namespace KxChem {

// Adjacent literals join without a separator, so entry i starts at character i * 4: in the first
// row entry 2, " P  ", starts at 8. The text can't be split at blanks, since " N A" holds one
// inside and "AO5*" runs straight into "AC5*". A lost or extra blank shifts the entries after it,
// and count must stay the text length divided by four, as for " SX": 8 characters, 2 entries. Rows
// ascend by index; a second index such as 41 sits out of that order. Rows 35 to 60 hold both O5'
// and O5*, so either spelling has a place.
const KxResidueOrderList kKxResidueOrderLists[] = {
    {35, 41, 33,  // 35 "  A", 41 " DA"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N9  C8  N7  C5  C6  N6  N1 "
     " C2  N3  C4 "},
    {36, 42, 31,  // 36 "  C", 42 " DC"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N1  C2  O2  N3  C4  N4  C5 "
     " C6 "},
    {37, 43, 34,  // 37 "  G", 43 " DG"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N9  C8  N7  C5  C6  O6  N1 "
     " C2  N2  N3  C4 "},
    {39, 45, 32,  // 39 "  T", 45 " DT"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N1  C2  O2  N3  C4  O4  C5 "
     " C5M C6 "},
    {40, 46, 31,  // 40 "  U", 46 " DU"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N1  C2  O2  N3  C4  O4  C5 "
     " C6 "},
    {50, 0, 35,  // 50 "1MA"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N9  C8  N7  C5  C6  N6  N1 "
     " CM1 C1  C2  N3  C4 "},
    {51, 0, 36,  // 51 "2MG"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N9  C8  N7  C5  C6  O6  N1 "
     " C2  N2  CM2 C2A N3  C4 "},
    {52, 0, 33,  // 52 "5MC"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N1  C2  O2  N3  C4  N4  C5 "
     " C5A C6  CM5"},
    {53, 0, 32,  // 53 "5MU"
     " N1  C2  N3  C4  C5  C5M C6  O2  O4  C1'"
     " C1* C2' C2* O2' O2* C3' C3* C4' C4* O3'"
     " O3* O4' O4* C5' C5* O5' O5* P   OP1 OP2"
     " OP3 OXT"},
    {54, 0, 36,  // 54 "7MG"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N9  C8  N7  C7  C5  C6  O6 "
     " N1  C2  N2  N3  C4  CM7"},
    {56, 0, 38,  // 56 "M2G"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N9  C8  N7  C5  C6  O6  N1 "
     " C2  N2  C2A C2B N3  C4  CM1 CM2"},
    {57, 0, 32,  // 57 "OMC"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C2A C1' C1* N1  C2  O2  N3  C4  N4 "
     " C5  C6 "},
    {58, 0, 35,  // 58 "OMG"
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C2A C1' C1* N9  C8  N7  C5  C6  O6 "
     " N1  C2  N2  N3  C4 "},
    {59, 0, 31,  // 59 "PSU"
     " N1  C2  N3  C4  C5  C6  O2  O4  C1' C1*"
     " C2' C2* O2' O2* C3' C3* C4' C4* O3' O3*"
     " O4' O4* C5' C5* O5' O5* P   OP1 OP2 OP3"
     " OXT"},
    {60, 0, 50,  // 60 "YG "
     " O3P OXT P   O1P O2P O5' O5* C5' C5* C4'"
     " C4* O4' O4* C3' C3* O3' O3* C2' C2* O2'"
     " O2* C1' C1* N9  C8  N7  C5  C6  O6  N1 "
     " C2  N2  N3  C3  C4  C10 C11 C12 C13 C14"
     " C15 C16 O17 O18 C19 N20 C21 O22 O23 C24"},
    {84, 0, 8,  // 84 "ORN"
     " N   CA  CB  CG  CD  NE  C   O  "},
    {102, 0, 27,  // 102 "ADP"
     " PB  O1B O2B O3B PA  O1A O2A O3A O5* C5*"
     " C4* O4* C3* O3* C2* O2* C1* N9  C8  N7 "
     " C5  C6  N6  N1  C2  N3  C4 "},
    {105, 0, 31,  // 105 "ATP"
     " PG  O1G O2G O3G PB  O1B O2B O3B PA  O1A"
     " O2A O3A O5* C5* C4* O4* C3* O3* C2* O2*"
     " C1* N9  C8  N7  C5  C6  N6  N1  C2  N3 "
     " C4 "},
    {106, 0, 4,  // 106 "BME"
     " C1  C2  O1  S2 "},
    {107, 0, 4,  // 107 "DMS"
     " S   O   C1  C2 "},
    {109, 0, 3,  // 109 "EOH"
     " C1  C2  O  "},
    {110, 0, 53,  // 110 "FAD"
     "AP  AO1 AO2 AO5*AC5*AC4*AO4*AC3*AO3*AC2*"
     "AO2*AC1*AN9 AC8 AN7 AC5 AC6 AN6 AN1 AC2 "
     "AN3 AC4  N1  C2  O2  N3  C4  O4  C4A N5 "
     " C5A C6  C7  C7M C8  C8M C9  C9A N10 C10"
     " C1* C2* O2* C3* O3* C4* O4* C5* O5* P  "
     " O1P O2P O3P"},
    {112, 0, 43,  // 112 "HEM"
     "FE   CHA CHB CHC CHD N A C1A C2A C3A C4A"
     " CMA CAA CBA CGA O1A O2A N B C1B C2B C3B"
     " C4B CMB CAB CBB N C C1C C2C C3C C4C CMC"
     " CAC CBC N D C1D C2D C3D C4D CMD CAD CBD"
     " CGD O1D O2D"},
    {116, 0, 44,  // 116 "NAD"
     "AP  AO1 AO2 AO5*AC5*AC4*AO4*AC3*AO3*AC2*"
     "AO2*AC1*AN9 AC8 AN7 AC5 AC6 AN6 AN1 AC2 "
     "AN3 AC4  O3 NP  NO1 NO2 NO5*NC5*NC4*NO4*"
     "NC3*NO3*NC2*NO2*NC1*NN1 NC2 NC3 NC7 NO7 "
     "NN7 NC4 NC5 NC6 "},
    {117, 0, 14,  // 117 "NAG"
     " C1  C2  C3  C4  C5  C6  C7  C8  N2  O3 "
     " O4  O5  O6  O7 "},
    {124, 0, 2,  // 124 " SX"
     " S   O  "},
};
// The count follows the table, which has 26 rows, so adding a row needs no change here. The
// division has to stand in this file, after the table, because the header declares the array
// without a bound and sizeof can't be applied to that. In C++ a const at namespace scope has
// internal linkage by default; the extern declarations in the included header are what let other
// files link to the table and to this count.
const unsigned kKxResidueOrderListCount =
    sizeof(kKxResidueOrderLists) / sizeof(kKxResidueOrderLists[0]);

}  // namespace KxChem
