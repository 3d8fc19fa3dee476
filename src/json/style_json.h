// The display styles of a molecule as one JSON object, the styles object: "atomstylemap"
// (style ids of atoms), "confstylemap" (of the conformers of a multi-conformer molecule) and
// "stylelist" (the styles, entry 0 the default style). Molecule documents carry it as their
// "styles" member and KXB as the payload of the "KxStyleList2" record.
#pragma once

#include <string>
#include <vector>

#include "json/json_types.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// True when the molecule holds a style list with at least one style: only then is there a
// styles object to write, and a molecule writer writes its "styles" member. An empty stored
// list is written as nothing, since a styles object without a style does not read.
bool KxHasStylesJSON(const KxMolBase& mol);

// Writes the styles object into an open writer (the caller has written the member name), or
// nothing when KxHasStylesJSON is false. The maps list, for each non-zero style id in
// ascending order, the atom indices in atom order and the conformers by their position in
// conformer order; an id beyond the list, which no reader accepts, is left out as the default
// style.
void KxWriteStylesJSON(const KxMolBase& mol, KxSystem::KxJSONWriter& writer);
// The same with atoms named by their place in atoms, the atom list of the document the styles
// belong to (a molecule document names atoms by position); atoms not in it are left out.
void KxWriteStylesJSON(const KxMolBase& mol, KxSystem::KxJSONWriter& writer,
                       const std::vector<const KxAtomBase*>& atoms);

// Reads a styles object into the molecule. A style that is refused is left out (the ids of the
// later ones shift down) without failing the read; atom indices that name no atom are
// ignored. False, with a warning, when "stylelist" is missing, mistyped or empty, or a map
// entry is malformed or names a style id beyond the list read; the molecule is then untouched,
// except that a malformed "confstylemap" leaves the list and atom ids stored. A list of one
// style without settings removes all style data instead.
// With atomsByPosition, as molecule documents need it, "atomstylemap" names atoms by their
// place in that list (a document's "atoms"), not by index: indices a reader makes need not be
// those the writer had.
bool KxReadStylesJSON(KxMolBase& mol, const KxSystem::KxJSONValue& object,
                      const std::vector<KxAtomBase*>* atomsByPosition = nullptr);

// The styles object as compact text; empty when KxHasStylesJSON is false.
std::string KxStyleListToJSON(const KxMolBase& mol);

// Parses text (up to its first NUL) and reads it as a styles object, after removing all style
// data when clear is true. Parse errors warn "JSON parse error offset %d: %s" and leave the
// molecule untouched; a styles object that is refused removes all style data, also what the
// molecule had before. False in both cases.
bool KxParseStyleJSON(KxMolBase& mol, const std::string& text, bool clear);

}  // namespace KxChem
