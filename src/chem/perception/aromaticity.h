// Aromatic flags of atoms and bonds under five aromaticity models, and ring-system shape tests.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// The model last applied is kept on the molecule under tag 58 (unsigned).
constexpr unsigned KxAromaticityUndefined = 0;
constexpr unsigned KxAromaticityDaylight = 1;
constexpr unsigned KxAromaticityCorvane = 2;
constexpr unsigned KxAromaticityTripos = 3;
constexpr unsigned KxAromaticityMMFF = 4;
constexpr unsigned KxAromaticityMDL = 5;
constexpr unsigned KxAromaticityModelCount = 6;

// "Undefined", "Daylight", "Corvane", "Tripos", "MMFF", "MDL"; null above 5.
const char* KxGetAromaticityModelName(unsigned model);

// The model stored under tag 58; 0 when absent or of another type.
unsigned KxGetAromaticityModel(const KxMolBase& mol);

// Sets aromatic flags under the model: with replace every flag becomes the result, otherwise
// flags are only added. maxRingSize 0 means the number of atoms; iterate runs the exclusion
// of ring atoms with exocyclic double bonds until nothing changes. Cached under perception
// bit 2 together with the stored model. An invalid model is reported as a warning and gives
// false with the molecule unchanged.
bool KxAssignAromaticFlags(KxMolBase& mol, unsigned model, bool replace, unsigned maxRingSize, bool iterate);

// The atom's class, 0 to 30, by element, charge, valence and exocyclic bonds; 0 for atoms
// outside rings or with more than three connections.
unsigned KxGetAromaticAtomClass(const KxAtomBase& atom);

// Pi electrons (0, 1, 2) the class gives under the model, or 3 when such an atom cannot be
// aromatic. Model 0 and models above 5 exclude every class.
unsigned KxGetAromaticElectrons(unsigned model, unsigned atomClass);

// The ring size up to which rings are searched, lowered for large molecules with many rings.
unsigned KxGetAromaticRingSizeLimit(const KxMolBase& mol, unsigned limit);

// The ring bonds outnumber the ring atoms by at least 30 percent, in the whole molecule or
// (from 20 percent) in one of its ring systems. Reads the ring flags as they stand.
bool KxIsDenseRingSystem(const KxMolBase& mol);

// A large two-dimensional grid of carbons: more than 120 atoms, four corners, and about as
// many inner atoms as a square of a quarter of the edge atoms.
bool KxIsGridShapedMolecule(const KxMolBase& mol);

// Substructure searches for ring queries are skipped in grid-shaped targets (with a warning).
bool KxSkipSubSearchForGridRing(const KxMolBase& target, const KxMolBase& query);

}  // namespace KxChem
