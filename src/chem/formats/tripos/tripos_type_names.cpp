// The Tripos atom type texts, by index.
#include "chem/formats/tripos/tripos_types.h"

namespace KxChem {

// Holds the type texts at the positions that the KxTriposType enumerators name, so both must
// change together: entry 6 is C.ar because Car is 6.
const char* const KxTriposTypeNames[KxTriposTypeCount] = {
    "Du",    "Al",    "Br",    "C.1",   "C.2",   "C.3",   "C.ar",  "C.cat", "Ca",    "Cl",    "F",
    "H",     "I",     "K",     "Li",    "Lp",    "N.1",   "N.2",   "N.3",   "N.4",   "N.am",  "N.ar",
    "N.pl3", "Na",    "O.2",   "O.3",   "O.co2", "P.3",   "S.2",   "S.3",   "S.o",   "S.o2",  "Si",
    "Cu",    "Co.oh", "Cr.oh", "Cr.th", "Fe",    "Mg",    "Mn",    "Mo",    "Se",    "Sn",    "Zn",
};

}  // namespace KxChem
