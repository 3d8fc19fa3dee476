// Writing molecules to a molecule stream in the stream's format: which conformers are written,
// the preparation the output flavour asks for, the format's writer, and the line formats the
// dispatch writes itself. Results are the statuses of write_status.h.
#pragma once

#include <string>

namespace KxChem {

class KxMolBase;
class KxMCMolBase;
class kxmolostream;

// Every conformer in the stream's format: one-line formats (SMILES forms, MF, FASTA, InChI,
// InChIKey, CXSMILES) write the active conformer only; MDL, SD and CSV write each conformer
// with the molecule's SD data followed by the conformer's; KXB and JSON write the molecule as
// one record; the other formats write each conformer. Title, comment, active conformer, MDL
// chiral flag and SD data are put back afterwards; what the preparation perceived stays. The
// first failing conformer ends the write with its status (16 counts as written).
unsigned KxWriteMolecule(kxmolostream& out, KxMCMolBase& mol);
// The same for a molecule that must not change: KXB without rotor-offset conversion and XYZ
// are written from it directly, any other format from a copy with float coordinates.
unsigned KxWriteConstMolecule(kxmolostream& out, const KxMCMolBase& mol);
// One molecule (the active conformer's coordinates) in the stream's format, prepared as the
// output flavour asks.
unsigned KxWriteMoleculeByFormat(kxmolostream& out, KxMolBase& mol);

// 12 with its message for PDB output of a molecule of 100000 atoms or more; else status.
unsigned KxCheckPDBAtomLimit(unsigned format, const KxMolBase& mol, unsigned status);

// The molecule in the format and flavour, written into out through the calling thread's own
// output stream; false when the format or flavour is refused or the write did not succeed.
bool KxWriteMoleculeToString(std::string& out, unsigned format, unsigned flavor, bool gzip,
                             const KxMCMolBase& mol);

}  // namespace KxChem
