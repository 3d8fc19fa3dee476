// Reading the next molecule of a molecule stream: the reader by format id, the perception the
// input flavour asks for, skipping of unreadable and empty records, conformer grouping.
#pragma once

#include <string>

namespace KxChem {

class KxMolBase;
class KxMCMolBase;
class kxmolistream;

bool KxReadMolecule(kxmolistream& in, KxMolBase& mol);
bool KxReadMolecule(kxmolistream& in, KxMCMolBase& mol);
// One record by the format id, with its perception; no retries and no aromaticity.
bool KxReadMoleculeByFormat(kxmolistream& in, KxMolBase& mol);
// One record into the active conformer.
bool KxReadSingleConfMolecule(kxmolistream& in, KxMCMolBase& mol);
// Consecutive records (the cached ones first) that the stream's conformer test takes as one
// molecule, each read as a KxMolBase, become the conformers of mol; the first record the test
// refuses waits in the cache for the next read.
bool KxGroupConformers(kxmolistream& in, KxMCMolBase& mol);
// Moves every conformer's PDB data pairs and CIF block items onto the molecule.
void KxMoveConfDataToMolecule(KxMCMolBase& mol);

// Line notations: one line per molecule; empty lines and lines starting with '#', a blank or
// a tab are unreadable records.
bool KxReadSmilesFile(kxmolistream& in, KxMolBase& mol, unsigned flavor);
bool KxReadCXSmilesFile(kxmolistream& in, KxMolBase& mol, unsigned flavor);
bool KxReadInChIFile(kxmolistream& in, KxMolBase& mol);
bool KxInChIToMolecule(const char* line, KxMolBase& mol);

// Clears the molecule and parses the text through the SMILES line parser (the CXSMILES one,
// reading an enhanced-stereo block, with cxsmiles); then, whether or not that succeeded, rings,
// Corvane aromaticity and chirality. The parse result.
bool KxSmilesToMolecule(KxMolBase& mol, const std::string& smiles, bool cxsmiles = false);

// Clears mol and reads one multi-conformer molecule from the bytes through the calling thread's
// own input stream, whose KXB handler is first brought up to date with the registered default
// initializers. False when the format, flavour or gzip setting is refused, the bytes do not
// open, or no molecule reads.
bool KxReadMolFromString(KxMCMolBase& mol, unsigned format, unsigned flavor, bool gzip, const std::string& bytes);
// The same.
bool KxReadMoleculeFromString(KxMCMolBase& mol, unsigned format, unsigned flavor, bool gzip,
                              const std::string& text);

}  // namespace KxChem
