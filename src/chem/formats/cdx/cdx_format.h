// The ChemDraw CDX format (18): one binary document per molecule, read and written in the
// little-endian item layout of cdx_items.h.
#pragma once

#include <cstddef>
#include <string>

namespace KxPlatform {
class kxistream;
}

namespace KxChem {

class KxMolBase;
class kxmolistream;
class kxmolostream;

namespace KxIFlavor {
namespace CDX {
enum : unsigned {
  ExpandFragments = 0x1,  // fragments inside nickname nodes are joined in place of their node
};
}  // namespace CDX
}  // namespace KxIFlavor

namespace KxOFlavor {
namespace CDX {
enum : unsigned {
  Generate2D = 0x1,  // the write dispatch lays out a molecule that is not 2D before writing
};
}  // namespace CDX
}  // namespace KxOFlavor

// One document into the molecule: nodes of fragments inside pages and groups become atoms, their
// bonds bonds; hydrogens by the MDL valence model where a node gives no count, atom stereo from
// wedges, CIP marks, or cis/trans stereo from the drawing. False without a message when the
// stream has no format or nothing is left; false with a warning for a document that cannot be
// read, the molecule keeping the atoms and complete bonds read so far. A document whose input
// ends between two items at its top level is read as far as it goes.
bool KxReadCDXFile(kxmolistream& in, KxMolBase& mol, unsigned flavor);

// One molecule as one document. The document is made whole in memory and then written, so a
// molecule that is refused (no atoms; a position that is not finite or does not fit 32 bits)
// leaves nothing in the stream. False, with a warning, when refused or when the stream fails.
bool KxWriteCDXFile(kxmolostream& out, const KxMolBase& mol);

// The bytes of the next whole document (header included) into document, without building a
// molecule; false at the end of the input and for a document that cannot be split off. Objects
// are counted, not followed, so any nesting depth is split in constant stack.
bool KxReadCDXRecord(KxPlatform::kxistream& in, std::string& document);
// The same, for a document of at most limit bytes: a longer one is split off without being
// held, and gives false with cut set.
bool KxReadCDXRecord(KxPlatform::kxistream& in, std::string& document, size_t limit, bool& cut);

// The title property of the document at the start of in; false for a stream without a CDX
// header or whose title cannot be read.
bool KxReadCDXTitle(KxPlatform::kxistream& in, std::string& title);

// For a 2D molecule with atoms: every y mirrored about the mean y of all atoms, in single
// precision (CDX's y axis points down the page).
void FlipCDXYCoordinates(KxMolBase& mol);

}  // namespace KxChem
