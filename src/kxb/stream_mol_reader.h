// Reading KXB (14) and KXZ (25) files through the molecule streams, with the stream's own
// handler. Both are entered in the streams' reader tables at start-up.
#pragma once

namespace KxChem {
class KxMCMolBase;
class KxMolBase;
class kxmolistream;
}  // namespace KxChem

namespace KxSystem {

// The next molecule: a "KxMolBase" record is read straight into mol; any other record as a
// multi-conformer molecule, whose first conformer becomes mol and whose further conformers
// wait in the stream's cache as molecules of their own, at the record's position. Each takes
// the molecule's data and its conformer's, the conformer's own title as its title. A failed
// record warns "Error reading from KxBinary v2, return value was \"%s\"" with its status text
// and gives false; so does an allocation failure inside it ("Reading KXB file failed due to
// insufficient memory", status 4). False without a word at the end of the input.
bool KxReadKXBMolecule(KxChem::kxmolistream& in, KxChem::KxMolBase& mol);

// The next multi-conformer molecule: the cached conformers and files of "KxMolBase" records go
// through the stream's conformer test; multi-conformer records are read straight in, a failed
// one reported with "Error reading multi-conformer mol \"%s\" from %s.\nReturn value was \"%s\""
// and counted, and reading goes on with the next record. True once a molecule with atoms was
// read; false at the end of the input and when a failed record consumed nothing.
bool KxReadKXBMCMolecule(KxChem::kxmolistream& in, KxChem::KxMCMolBase& mol);

}  // namespace KxSystem
