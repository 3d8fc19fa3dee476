// Preparations of a molecule for writing that several formats share: the MDL molfile block,
// 2D coordinates with a correct stereo depiction, and atom and bond stereo from 3D geometry.
#pragma once

namespace KxChem {

class KxMolBase;
class kxmolostream;

// The molfile block of MDL (2) and SD (8) output: Kekulé form; with 0x10 MDL parities where
// they must be computed (stereo from 3D first), else with 0x20 none; small-ring bond stereo
// cleared; with 0x100 2D coordinates for a molecule without a 2D or 3D layout; then the MDL
// writer with flavour & 0xC0F. 0, 13 when the writer failed, 14 when none is built in.
unsigned KxWriteMDLMolecule(kxmolostream& out, KxMolBase& mol, unsigned flavor);

// Atom and bond stereo from the 3D coordinates, for a 3D molecule only; resetChirality makes
// chirality be perceived again. Problems are reported with the context and the title.
void KxStereoFrom3DForWrite(KxMolBase& mol, bool resetChirality, const char* context);

}  // namespace KxChem
