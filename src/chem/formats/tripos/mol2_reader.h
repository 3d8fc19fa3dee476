// The Tripos MOL2 reader (formats 4 and 7): MOLECULE, ATOM and BOND sections of one record,
// with bond orders, formal charges and implicit hydrogens rebuilt from the Tripos types.
#pragma once

namespace KxChem {

class KxMolBase;
class kxmolistream;

// One record into the empty molecule, then the rebuilding from the types; hydrogensComplete
// says that the file's hydrogens are all there (format 7, or input flavour bit 0x1 of format
// 4; a record with any hydrogen atom counts as complete too). False, the molecule cleared, for
// a damaged record and at the end of the input. A damaged record (counts that run past its
// lines, a section header among its atom or bond lines, a bond line that joins no two of its
// atoms, an atom type that is no Tripos type and names no element) is reported with the source
// and the reason, and skipped up to the next record, which the next call reads.
//
// A record ends behind the first 11 bytes "@<TRIPOS>MO" of the next one's header, so that the
// next call, finding a first line "LECULE", completes the header from it. The Forcefield bit
// (0x2) comes from the stream's format 4 word whatever format is read.
bool KxReadMOL2File(kxmolistream& in, KxMolBase& mol, bool hydrogensComplete);

// One record into the molecule without the rebuilding: atoms with names, type texts, partial
// charges and coordinates; bonds of order 0 with their Tripos code (1 to 5) in the integer
// type and their text in the type. Messages are warnings; false as above, the molecule not
// cleared.
bool KxParseMOL2Molecule(kxmolistream& in, KxMolBase& mol);

}  // namespace KxChem
