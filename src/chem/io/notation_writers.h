// The line formats that the write dispatch writes itself from a line-notation text: SMILES,
// CXSMILES, InChI and InChIKey, and the isomeric SMILES of a molecule's copy.
#pragma once

#include <string>

namespace KxChem {

class KxMolBase;
class kxmolostream;

// Aromaticity of the flavour (model 2 by default), stereo from 3D coordinates when the flavour
// has 0x8 or 0x10, then the text of the generator bits (flavour & 0x1FFF) and, after a blank,
// the title, on one line. An empty text writes nothing. 0, 13 when the stream failed or the
// generator gave no text for a molecule with atoms, 14 when no SMILES writer is built in. KxWriteSmilesFile writes the stream's SMILES form (1, 5, 6 or 9;
// format 1 for any other stream format), KxWriteCXSmilesFile CXSMILES (27).
unsigned KxWriteSmilesFile(kxmolostream& out, KxMolBase& mol, unsigned flavor, const char* context);
unsigned KxWriteCXSmilesFile(kxmolostream& out, KxMolBase& mol, unsigned flavor, const char* context);

// The InChI or InChIKey into text: aromaticity from the fixed word 0x4082 (rings, model 2),
// chirality and 3D stereo as the options of the flavour ask, then the text; with 0x80 and a
// title, a blank and the title. 0, or 14 (text left empty) when no InChI writer is built in.
unsigned KxWriteInChIFile(std::string& text, KxMolBase& mol, unsigned flavor, const char* context);
unsigned KxWriteInChIKeyFile(std::string& text, KxMolBase& mol, unsigned flavor, const char* context);

// Isomeric SMILES (generator bits 0x107D) of a copy with Corvane aromaticity and, in 3D, stereo
// from the coordinates; the molecule itself is not changed. Empty when no SMILES writer is built.
std::string KxCreateIsoSmiStringOfCopy(const KxMolBase& mol, const char* context);

}  // namespace KxChem
