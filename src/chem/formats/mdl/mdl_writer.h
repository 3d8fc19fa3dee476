// The MDL molfile writer: the three header lines, a V2000 connection table (or the V3000 one
// when asked for or needed) and "M  END".
#pragma once

#include <string>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;
class kxmolostream;

// Writes one molfile in the flavour's bits 0xC0F (the KxOFlavor::MDL names); NoTimestamp and
// NoImplicitStereoGroup are also taken from the stream's word for its format. Every line ends
// with the stream's line end. False when the stream failed.
bool KxWriteMDLFile(kxmolostream& out, const KxMolBase& mol, unsigned flavor);

// The same record as text, for a stream of the given format and flavour word (the program line's
// time stamp and the implicit stereo group follow the word); lines end with '\n'.
void KxAppendMDLFile(std::string& text, const KxMolBase& mol, unsigned flavor);

// The V2000 counts line, atom and bond blocks, aliases and property lines, without "M  END".
// Values that do not fit a column go to property lines (charges, isotopes) or are clamped
// (coordinates); callers that must not clamp ask KxMDLNeedsV3000 first. An atom map or R-group
// number above 999 is not written (0), with a warning naming the atom.
void KxWriteMDLV2000(std::string& text, const KxMolBase& mol, unsigned flavor);

// True when the molecule cannot be written as V2000: more than 999 atoms or bonds, a coordinate
// too wide for its column, or stereo groups that the chiral flag alone cannot say.
bool KxMDLNeedsV3000(const KxMolBase& mol);

// Shared by the V2000 and V3000 tables:
// The symbol of an atom line: the element, "R#" for an R-group atom (element 0 with a map
// index), else the atom's name; "*" when that is empty.
const char* KxMDLAtomSymbol(const KxAtomBase& atom);
// '2' and '3' for those orders, '1' for every other.
char KxMDLBondTypeChar(const KxBondBase& bond);
// One warning per molecule for its bonds of orders that no MDL bond type holds (0, 4 and
// above), which the bond lines write as single: the first one's order and number, and how
// many more there are.
void KxReportMDLSingleWrittenBonds(const KxMolBase& mol);
// A double bond that perception found stereogenic but whose configuration is unknown, between
// two atoms that each have another neighbour drawn: written as "either".
bool KxMDLIsUnspecifiedChiralDouble(const KxBondBase& bond);

}  // namespace KxChem
