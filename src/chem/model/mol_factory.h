// Molecule factories by numeric type id, and the registration through which molecule kinds join.
#pragma once

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"

namespace KxChem {

class KxQMolBase;

// Graph molecule types: 1 default, 2 database, 3 mini. Multi-conformer types: 1 float,
// 2 double, 3 long double, 4 half float, 5 compact database.
KxMolBase* KxCreateMol(unsigned type);
KxMolBase* KxCreateMol(const KxMolBase& src, unsigned type);
KxMCMolBase* KxCreateMCMol(unsigned type);
// An unknown type warns and gives an empty float molecule: the source is not copied then.
KxMCMolBase* KxCreateMCMol(const KxMolBase& src, unsigned type);
// Query molecule type: 1. Another type warns and gives type 1; the second form copies the
// source's graph, coordinates, groups and generic data without expressions.
KxQMolBase* KxCreateQMol(unsigned type);
KxQMolBase* KxCreateQMol(const KxMolBase& src, unsigned type);

// A molecule kind defined elsewhere makes itself known under its type id, typically from a
// static initialiser in its own file. A later registration of a type replaces the earlier one.
using KxMolMaker = KxMolBase* (*)();
using KxMolCopyMaker = KxMolBase* (*)(const KxMolBase& src);
using KxMCMolMaker = KxMCMolBase* (*)();
using KxMCMolCopyMaker = KxMCMolBase* (*)(const KxMolBase& src);
bool KxRegisterMolType(unsigned type, KxMolMaker make, KxMolCopyMaker copy);
bool KxRegisterMCMolType(unsigned type, KxMCMolMaker make, KxMCMolCopyMaker copy);

}  // namespace KxChem
