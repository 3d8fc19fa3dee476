// Preparations of a molecule for writing that several formats share: the MDL molfile block,
// 2D coordinates with a correct stereo depiction, and atom and bond stereo from 3D geometry.
#pragma once

namespace KxChem {

class KxMolBase;
class kxmolostream;

// The molfile block of MDL (2) and SD (8) output: Kekulé form; with 0x10 MDL parities where
// they must be computed (stereo from 3D first), else with 0x20 none; small-ring bond stereo
// cleared; with 0x100 2D coordinates for a molecule without a 2D or 3D layout, or hydrogens
// placed in a 2D drawing whose centres cannot be read (0x200 clears misleading stereo); then
// the MDL writer with flavour & 0xC0F. 0, 13 when the writer failed, 14 when none is built in.
unsigned KxWriteMDLMolecule(kxmolostream& out, KxMolBase& mol, unsigned flavor);

// 2D coordinates that depict the molecule's stereo: with stereoH, in a 2D drawing, the hydrogens
// placed; otherwise a fresh layout with its depiction repaired. Then, with clearMisleading, the
// atom and bond stereo the drawing still shows wrongly is cleared (with a warning saying how
// much); without it, a drawing that shows stereo wrongly loses its coordinates (dimension 0) and
// wedge marks, as does a molecule for which no drawing could be made. Wedge and hash marks are
// perceived from a drawing that is kept.
void KxPrepare2DForWrite(KxMolBase& mol, bool clearMisleading, bool stereoH);

// The warning of a 2D preparation for a molecule of dimension 0 whose coordinates are not all 0.
constexpr const char* KxZeroDimensionLayoutWarning =
    "KxWriteMolecule() : adding 2D coordinates to zero-dimension molecule that actually has coordinates, someone "
    "else should be calling mol.SetDimension() on this molecule";

// Atom and bond stereo from the 3D coordinates, for a 3D molecule only; resetChirality makes
// chirality be perceived again. Problems are reported with the context and the title.
void KxStereoFrom3DForWrite(KxMolBase& mol, bool resetChirality, const char* context);

}  // namespace KxChem
