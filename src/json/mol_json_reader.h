// Reading molecule JSON documents into single- and multi-conformer molecules.
#pragma once

#include "json/json_types.h"

namespace KxChem {

class KxMolBase;
class KxMCMolBase;

// Contract shared by the readers:
// - Lenient about values (a missing member takes the document's "atomdefaults" or
//   "bonddefaults", an out-of-range number is clamped with a warning), strict about structure:
//   a wrong JSON type, a bond or group naming no atom, a repeated bond or a malformed
//   coordinate array warns and gives false.
// - Stereo is applied once the connection table is complete, since it is defined against the
//   neighbours. "styles" is read after the conformers, so that a style map may name every
//   conformer the document has, and "perceived" last, since setting coordinates clears the
//   perception bits that the document records as true of the molecule with them.
// - On false the molecule holds what was read up to the failure; callers wanting all or
//   nothing discard it.

// Parse text (up to its first NUL) and read it as a document whose "type" is "mol". The
// molecule is untouched when the text does not parse or its type is another.
bool KxReadMCMolJSONText(KxMCMolBase& mol, const char* text);
// The same into a single-conformer molecule, then the MDL query step: a 2D molecule marked
// "MDLQuery" gets cis/trans stereo from its coordinates on the double bonds marked
// "MDLQueryBondStereoCare" 1 (the read stays true whatever that derivation gives).
bool KxReadGraphMolJSONText(KxMolBase& mol, const char* text);

// Read a document object (its "type" is not looked at) into the molecule, which is emptied
// first: a multi-conformer molecule is left with one fresh conformer, the first one the
// document's "conformers" fill.
bool KxReadMCMolJSONObject(KxMCMolBase& mol, const KxSystem::KxJSONValue& value);
// A single-conformer molecule takes the coordinates of the first conformer element and of
// later elements marked active (the last one wins), with the groups of every element taken.
bool KxReadGraphMolJSONObject(KxMolBase& mol, const KxSystem::KxJSONValue& value);

}  // namespace KxChem
