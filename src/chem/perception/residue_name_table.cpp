// Residue-name vocabulary: every residue name the residue index knows (canonical names,
// alternative spellings and metal-ion names), the canonical name of each index and the
// one-letter amino-acid codes.
#include "chem/perception/residue_name_table.h"

namespace KxChem {

// Holds the residue vocabulary as constant data tied together by the index: the entries lead from
// a spelling to an index, the canonical array from an index to one name, and the code string from
// indices 1 to 33 to a letter. Several spellings may share an index, but each spelling may stand
// here only once, or the lookup would have two answers. Rows may be in any order because the
// lookup sorts a copy. That copy has kNameSlots places, 160 for the 159 rows here, so adding more
// than one row means raising that constant too.
const KxResidueNameEntry kKxResidueNameEntries[] = {
    // canonical names
    {"ALA", 1},
    {"ARG", 2},
    {"ASN", 3},
    {"ASP", 4},
    {"CYS", 5},
    {"GLN", 6},
    {"GLU", 7},
    {"GLY", 8},
    {"HIS", 9},
    {"ILE", 10},
    {"LEU", 11},
    {"LYS", 12},
    {"MET", 13},
    {"PHE", 14},
    {"PRO", 15},
    {"SER", 16},
    {"THR", 17},
    {"TRP", 18},
    {"TYR", 19},
    {"VAL", 20},
    {"UNK", 21},
    {"ASX", 22},
    {"GLX", 23},
    {"ASH", 24},
    {"CYX", 25},
    {"CYH", 26},
    {"CYM", 27},
    {"GLH", 28},
    {"HID", 29},
    {"HIE", 30},
    {"HIP", 31},
    {"LYN", 32},
    {"TYM", 33},
    {"  A", 35},
    {"  C", 36},
    {"  G", 37},
    {"  I", 38},
    {"  T", 39},
    {"  U", 40},
    {" DA", 41},
    {" DC", 42},
    {" DG", 43},
    {" DI", 44},
    {" DT", 45},
    {" DU", 46},
    {"1MA", 50},
    {"2MG", 51},
    {"5MC", 52},
    {"5MU", 53},
    {"7MG", 54},
    {"H2U", 55},
    {"M2G", 56},
    {"OMC", 57},
    {"OMG", 58},
    {"PSU", 59},
    {"YG ", 60},
    {"ABA", 70},
    {"ACE", 71},
    {"CGU", 72},
    {"CME", 73},
    {"CSD", 74},
    {"FOR", 75},
    {"HSE", 76},
    {"HYP", 77},
    {"HYL", 78},
    {"LYZ", 79},
    {"MEN", 80},
    {"MLE", 81},
    {"MLY", 82},
    {"MSE", 83},
    {"ORN", 84},
    {"PCA", 85},
    {"PTR", 86},
    {"SAR", 87},
    {"SEP", 88},
    {"TAU", 89},
    {"TPO", 90},
    {"LIG", 95},
    {"MOL", 96},
    {"UNL", 97},
    {" BR", 100},
    {" CL", 101},
    {"ADP", 102},
    {"AF3", 103},
    {"ALF", 104},
    {"ATP", 105},
    {"BME", 106},
    {"DMS", 107},
    {"EDO", 108},
    {"EOH", 109},
    {"FAD", 110},
    {"GOL", 111},
    {"HEM", 112},
    {"HOH", 113},
    {"IOD", 114},
    {"MOH", 115},
    {"NAD", 116},
    {"NAG", 117},
    {"PER", 119},
    {"PO2", 120},
    {"PO4", 121},
    {"SO2", 122},
    {"SO4", 123},
    {" SX", 124},
    {"NME", 125},
    {"NHE", 126},
    {"CIP", 127},
    {"CIM", 128},
    // alternative names
    {"CSS", 5},
    {"TRY", 18},
    {"CSX", 25},
    {"CSH", 26},
    {"ADE", 35},
    {"CYT", 36},
    {"GUA", 37},
    {"THY", 39},
    {"URA", 40},
    {" YG", 60},
    {"D2O", 113},
    {"DIS", 113},
    {"DOD", 113},
    {"H2O", 113},
    {"OD2", 113},
    {"OH2", 113},
    {"SOL", 113},
    {"TIP", 113},
    {"WAT", 113},
    {"PEO", 118},
    {"SUL", 123},
    // metal ions, without a canonical name
    {" RU", 129},
    {" SB", 130},
    {"  V", 131},
    {" MN", 132},
    {"MN3", 133},
    {" FE", 134},
    {"FE2", 135},
    {" CO", 136},
    {"CO3", 137},
    {" NI", 138},
    {"3NI", 139},
    {"CU1", 140},
    {" CU", 141},
    {" Y1", 142},
    {"YT3", 143},
    {"4MO", 144},
    {"6MO", 145},
    {" EU", 146},
    {"EU3", 147},
    {" AU", 148},
    {"AU3", 149},
    {"PT4", 150},
    {" PT", 151},
    {"IR3", 152},
    {" IR", 153},
    {" OS", 154},
    {"OS4", 155},
    {" YB", 156},
    {"YB2", 157},
    {"4TI", 158},
};
// Worked out here because the header declares the array without a length, so sizeof cannot be used
// on it elsewhere. It follows the rows when some are added or removed.
const unsigned kKxResidueNameEntryCount =
    sizeof(kKxResidueNameEntries) / sizeof(kKxResidueNameEntries[0]);

// The position is the index, so the null entries must stay: dropping one would shift all names
// after it. The number at the end of a row is the index of its first element. In the row marked
// 32, LYN is 32, TYM 33, 34 has no name and "  A" is 35. Index 118 is null although the entries
// give it to PEO, and a canonical name added there must be entered here as well.
const char* const kKxResidueCanonicalNames[] = {
    nullptr, "ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU",  // 0
    "GLY", "HIS", "ILE", "LEU", "LYS", "MET", "PHE", "PRO",  // 8
    "SER", "THR", "TRP", "TYR", "VAL", "UNK", "ASX", "GLX",  // 16
    "ASH", "CYX", "CYH", "CYM", "GLH", "HID", "HIE", "HIP",  // 24
    "LYN", "TYM", nullptr, "  A", "  C", "  G", "  I", "  T",  // 32
    "  U", " DA", " DC", " DG", " DI", " DT", " DU", nullptr,  // 40
    nullptr, nullptr, "1MA", "2MG", "5MC", "5MU", "7MG", "H2U",  // 48
    "M2G", "OMC", "OMG", "PSU", "YG ", nullptr, nullptr, nullptr,  // 56
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ABA", "ACE",  // 64
    "CGU", "CME", "CSD", "FOR", "HSE", "HYP", "HYL", "LYZ",  // 72
    "MEN", "MLE", "MLY", "MSE", "ORN", "PCA", "PTR", "SAR",  // 80
    "SEP", "TAU", "TPO", nullptr, nullptr, nullptr, nullptr, "LIG",  // 88
    "MOL", "UNL", nullptr, nullptr, " BR", " CL", "ADP", "AF3",  // 96
    "ALF", "ATP", "BME", "DMS", "EDO", "EOH", "FAD", "GOL",  // 104
    "HEM", "HOH", "IOD", "MOH", "NAD", "NAG", nullptr, "PER",  // 112
    "PO2", "PO4", "SO2", "SO4", " SX", "NME", "NHE", "CIP",  // 120
    "CIM",  // 128
};
// One more than the highest index held, 128. The metal indices start at 129 and so fall outside
// the array.
const unsigned kKxResidueCanonicalNameCount =
    sizeof(kKxResidueCanonicalNames) / sizeof(kKxResidueCanonicalNames[0]);

// The letter of an index is at index - 1: TRP, index 18, has its W at element 17. The string must
// keep 33 letters in index order, because KxGetAminoAcidCode tests against a fixed 33. Letters
// repeat, as C does for 5 and for 25 to 27, so a letter does not lead back to one index.
const char kKxAminoAcidCodes[] = "ARNDCQEGHILKMFPSTWYVXBZDCCCEHHHKY";

}  // namespace KxChem
