// Molecule JSON in the molecule streams (format 23) and as the text of data-flow values.
#pragma once

#include <string>

namespace KxChem {

class KxMolBase;
class KxMCMolBase;
class kxmolistream;
class kxmolostream;

// The next document of the stream into the molecule: false at the end of the input, on text
// that is no document, and on every failure of the reader, which is then reported with the
// document's title and the stream's source. Documents may follow each other directly, one a
// line, or as the elements of one JSON array.
bool KxReadMolJSONStream(kxmolistream& in, KxMCMolBase& mol);
bool KxReadGraphMolJSONStream(kxmolistream& in, KxMolBase& mol);

// The molecule as one compact document and a line feed, so that a file of several molecules
// holds one document per line, as JSON Lines readers take it; false, with nothing written, when
// the writer refuses the molecule, and false when the byte stream took fewer bytes than the
// line has. Callers prepare the molecule (aromaticity, chirality, stereo from 3D) for what the
// flag word writes.
bool KxWriteMCMolJSON(kxmolostream& out, const KxMCMolBase& mol, unsigned flags);
bool KxWriteGraphMolJSON(kxmolostream& out, const KxMolBase& mol, unsigned flags);

// Clears the molecule and reads the text; on success perceives rings, aromaticity (model 2)
// and chirality, as a read from a stream does.
bool KxMolFromJSON(KxMCMolBase& mol, const std::string& text);
bool KxMolFromJSONText(KxMCMolBase& mol, const char* text);

// Prepares the molecule itself (aromaticity model 2, chirality and, for stored 3D
// coordinates, stereo from them, with a warning where a step fails) and gives its document.
std::string KxMolToJSON(KxMCMolBase& mol, unsigned flags);

}  // namespace KxChem
