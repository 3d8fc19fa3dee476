// PDB atom-name vocabulary: the canonical four-character name of every PDB atom-name index,
// the other exact spellings that map to an index, and the spellings with wild-card columns.
#include "chem/perception/pdb_atom_name_table.h"

namespace KxChem {

// The position in the array is the index, and the number after each row is the index of its first
// entry: " HG2" is 112, so "HG11" is 114. Inserting or removing an entry shifts all later indices,
// while the two tables below hold theirs as plain numbers. The nulls at 49 and 100 to 102 keep
// later names in place, and 0 stands for an unknown name.
const char* const kKxPDBAtomCanonicalNames[] = {
    nullptr, " N  ", " CA ", " C  ", " O  ", " CB ", " CG ", " OG ",  // 0
    " SG ", " CG1", " OG1", " CG2", " CD ", " OD ", " SD ", " CD1",  // 8
    " ND1", " OD1", " CD2", " ND2", " OD2", "SE  ", " CE ", " NE ",  // 16
    " OE ", " CE1", " NE1", " OE1", " CE2", " NE2", " OE2", " CE3",  // 24
    " OE3", " OE4", " CZ ", " NZ ", " CZ2", " CZ3", " OH ", " CH1",  // 32
    " NH1", " CH2", " NH2", " CH3", " OXT", " H  ", " H1 ", " H2 ",  // 40
    " H3 ", nullptr, " P  ", " O1P", " O2P", " O5'", " C5'", " C4'",  // 48
    " O4'", " C3'", " O3'", " C2'", " O2'", " C2A", " C1'", " N9 ",  // 56
    " C8 ", " N7 ", " C5 ", " C6 ", " O6 ", " N6 ", " N1 ", " C2 ",  // 64
    " O2 ", " N2 ", " CM5", " N3 ", " C3 ", " C4 ", " O4 ", " N4 ",  // 72
    " CM7", " C5M", " O3P", " CM1", " CM2", " C10", " C11", " C12",  // 80
    " C13", " C14", " C15", " C16", " O17", " O18", " C19", " N20",  // 88
    " C21", " O22", " O23", " C24", nullptr, nullptr, nullptr, " HA ",  // 96
    " HA2", " HA3", " HB ", " HB1", " HB2", " HB3", " HG ", " HG1",  // 104
    " HG2", " HG3", "HG11", "HG12", "HG13", "HG21", "HG22", "HG23",  // 112
    " HD ", " HD1", " HD2", " HD3", "HD11", "HD12", "HD13", "HD21",  // 120
    "HD22", "HD23", " HE ", " HE1", " HE2", " HE3", "HE11", "HE12",  // 128
    "HE21", "HE22", " HZ ", " HZ1", " HZ2", " HZ3", " HH ", " HH2",  // 136
    "HH11", "HH12", "HH21", "HH22", "HH31", "HH32", "HH33", " HN1",  // 144
    " HN2", " H' ", " H1P", " H2P", " H3P", "NA  ", "CL  ",  // 152
};
// Computed here because the header declares the array without a size, so other files cannot take
// its sizeof.
const unsigned kKxPDBAtomCanonicalNameCount =
    sizeof(kKxPDBAtomCanonicalNames) / sizeof(kKxPDBAtomCanonicalNames[0]);

// Mostly regular respellings: an asterisk for the prime, a leading digit for a trailing one
// ("1HG1" is "HG11", 114), or D for H ("DH11" is 144). A name must appear only once across this
// table and the canonical one, since the lookup sorts both together and takes one entry.
const KxPDBAtomNameEntry kKxPDBAtomAltNames[] = {
    {" O5*", 53},
    {" C5*", 54},
    {" C4*", 55},
    {" O4*", 56},
    {" C3*", 57},
    {" O3*", 58},
    {" C2*", 59},
    {" O2*", 60},
    {" C1*", 62},
    {" HN ", 45},
    {"1HG ", 111},
    {"2HG ", 112},
    {"3HG ", 113},
    {"1HD ", 121},
    {"2HD ", 122},
    {"3HD ", 123},
    {"1HE ", 131},
    {"2HE ", 132},
    {"3HE ", 133},
    {"1HG1", 114},
    {"2HG1", 115},
    {"3HG1", 116},
    {"1HG2", 117},
    {"2HG2", 118},
    {"3HG2", 119},
    {"1HD1", 124},
    {"2HD1", 125},
    {"3HD1", 126},
    {"1HD2", 127},
    {"2HD2", 128},
    {"3HD2", 129},
    {"1HE1", 134},
    {"2HE1", 135},
    {"1HE2", 136},
    {"2HE2", 137},
    {"2HH ", 143},
    {"1HH1", 144},
    {"2HH1", 145},
    {"1HH2", 146},
    {"2HH2", 147},
    {"1HH3", 148},
    {"2HH3", 149},
    {"3HH3", 150},
    {"DH11", 144},
    {"DH12", 145},
    {"DH21", 146},
    {"DH22", 147},
    {"DH31", 148},
    {"DH32", 149},
    {"DH33", 150},
};
// These 50 names and the 154 canonical ones share the 208 slots of the lookup table, so its size
// limits how many can be added.
const unsigned kKxPDBAtomAltNameCount =
    sizeof(kKxPDBAtomAltNames) / sizeof(kKxPDBAtomAltNames[0]);

// The first matching row wins, and exact names have been tried before. The refused characters
// steer names elsewhere: "2HN1" is refused by "?HN1" and reaches "2HN?", giving 152, while "BHN1"
// matches no row at all. Mind the shift for HA: "1HA?" means " HA2" (104), whereas "1HB?" means "
// HB1" (107).
const KxPDBAtomNamePattern kKxPDBAtomNamePatterns[] = {
    {"NA??", -1, "", 157},
    {"CL??", -1, "", 158},
    {" H ?", -1, "", 45},
    {"1H ?", -1, "", 46},
    {"2H ?", -1, "", 47},
    {"3H ?", -1, "", 48},
    {"1HA?", -1, "", 104},
    {"2HA?", -1, "", 105},
    {"1HB?", -1, "", 107},
    {"2HB?", -1, "", 108},
    {"3HB?", -1, "", 109},
    {"1HZ?", -1, "", 139},
    {" HZ?", 3, " 23", 139},
    {"2HZ?", -1, "", 140},
    {"3HZ?", -1, "", 141},
    {"1HN?", -1, "", 151},
    {"?HN1", 0, "12BDHRT", 151},
    {"2HN?", -1, "", 152},
    {"?HN2", 0, "12BDHRT", 152},
    {"?H'?", 0, "BDHRT", 153},
};
// The tests expect 20 rows, so adding one means updating them as well.
const unsigned kKxPDBAtomNamePatternCount =
    sizeof(kKxPDBAtomNamePatterns) / sizeof(kKxPDBAtomNamePatterns[0]);

}  // namespace KxChem
