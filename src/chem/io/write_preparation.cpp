/*
 * Readies a molecule for output in place and, for MDL and SD, runs the writer on it. The molfile
 * path settles aromatic flags, parities and small-ring stereo, then calls the 2D preparation when
 * the coordinates cannot serve. That preparation draws first, checks the drawing against the
 * stored stereo, and gives up either the stereo or the drawing when they disagree. Stereo from 3D
 * has its own helper, which has to run before parities are computed. Steps taken from the registry
 * are skipped when none is registered.
 */
#include "chem/io/write_preparation.h"

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/io/write_status.h"
#include "chem/model/chem_predicates.h"
#include "chem/model/coord_dimension.h"
#include "chem/model/mdl_stereo_data.h"
#include "chem/model/mol_base.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/chirality.h"
#include "chem/perception/clear_aromatic_flags.h"
#include "chem/perception/hydrogen_coords_2d.h"
#include "chem/perception/small_ring_stereo.h"
#include "chem/perception/stereo_depiction.h"
#include "chem/perception/stereo_from_3d.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxWarning;

unsigned KxWriteMDLMolecule(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  const unsigned format = out.GetFormat() == KxFormat::SDF ? KxFormat::SDF : KxFormat::MDL;
  KxMolWriter writer = KxGetMolWriter(format);
  // The writer is looked up before the first change, so a missing one leaves the molecule as it
  // was.
  if (!writer) return KxWarnNoWriter(format);
  KxClearAromaticFlags(mol);
  // 0x10 wins over 0x20: with both set the parities are not cleared, even when none have to be
  // computed.
  if (flavor & 0x10) {
    if (KxMDLNeedsAtomParity(mol)) {
      if (mol.GetDimension() == 3) KxStereoFrom3DForWrite(mol, true, "KxWriteMolecule");
      if (KxMolStep parities = KxGetWriteStep(KxWriteStep::MDLPerceiveAtomParity)) parities(mol);
    }
  } else if (flavor & 0x20) {
    KxClearMDLParity(mol);
  }
  KxClearSmallRingBondStereo(mol);
  if (flavor & 0x100) {
    const unsigned dim = mol.GetDimension();
    // A 2D drawing whose centres cannot be read gets its hydrogens placed, not a new layout.
    const bool stereoH = dim == 2 && !KxHasCorrectAtomStereoDepiction(mol);
    // Dimensions 0 and 1 get a layout, and 3D coordinates are kept. A 2D drawing goes through only
    // for its atom centres; bond stereo plays no part in the choice.
    if ((dim != 2 && dim != 3) || stereoH) {
      if (KxCountNonZeroCoordAxes(mol) != 0)
        KxWarning("%s", stereoH ? "KxWriteMolecule() : assigning 2D coordinates to stereo hydrogens"
                                : KxZeroDimensionLayoutWarning);
      KxPrepare2DForWrite(mol, flavor & 0x200, stereoH);
    }
  }
  // Drops the bits used up above: 0x313 reaches the writer as 0x003.
  return writer(out, mol, flavor & 0xC0F) ? KxWriteStatus::Written : KxWriteStatus::StreamFailed;
}

namespace {

// Sets the stereo of every atom or bond the predicate accepts and whose drawing fails to 0, and
// tells how many there were.
template <class T>
unsigned ClearMisleading(KxSystem::KxIter<T> it, const KxUnaryPredicate<T>& specified, unsigned kind,
                         bool (*drawnRight)(const T&)) {
  unsigned cleared = 0;
  for (; it; ++it) {
    // Passing over unspecified stereo keeps the count, and so the warning, to stereo that was
    // really removed.
    if (!specified(**it) || drawnRight(**it)) continue;
    (*it)->SetStereo({}, kind, 0);
    ++cleared;
  }
  return cleared;
}

bool AtomDrawnRight(const KxAtomBase& atom) { return KxHasCorrectAtomStereoDepiction(atom); }
bool BondDrawnRight(const KxBondBase& bond) { return KxHasCorrectBondStereoDepiction(&bond); }

void PerceiveBondMarks(KxMolBase& mol) {
  if (KxMolStep marks = KxGetWriteStep(KxWriteStep::MDLPerceiveBondStereo)) marks(mol);
}

}  // namespace

void KxPrepare2DForWrite(KxMolBase& mol, bool clearMisleading, bool stereoH) {
  // Placing hydrogens needs a drawing that spans two axes; when the count is 1 the whole molecule
  // is laid out afresh, even with stereoH.
  if (stereoH && KxCountNonZeroCoordAxes(mol) == 2)
    KxAssign2DHydrogenCoords(mol);
  else
    KxGenerate2DStereoLayout(mol);
  // The dimension, not a return value, tells whether the drawing worked.
  if (mol.GetDimension() != 2) {
    // No drawing came of it (no layout is built in, or it failed): nothing to check it against.
    mol.ClearCoords();
    KxClearBondStereoData(mol);
    return;
  }
  if (clearMisleading) {
    if (mol.NumAtoms() != 0) {
      const unsigned atoms = ClearMisleading<KxAtomBase>(mol.GetAtoms(), KxHasAtomStereoSpecified(KxStereoTetra),
                                                         KxStereoTetra, AtomDrawnRight);
      if (atoms != 0)
        KxWarning("Structure has misleading tetrahedral stereochemistry inferred from 2D layout, clearing %d stereo%s",
                  static_cast<int>(atoms), atoms >= 2 ? "s" : "");
      const unsigned bonds = ClearMisleading<KxBondBase>(mol.GetBonds(), KxHasBondStereoSpecified(KxStereoCisTrans),
                                                         KxStereoCisTrans, BondDrawnRight);
      if (bonds != 0)
        KxWarning("Structure has misleading E/Z stereochemistry inferred from 2D layout, clearing %d bond stereo%s",
                  static_cast<int>(bonds), bonds >= 2 ? "s" : "");
    }
    // Comes after the clearing so that the marks are perceived from the stereo that is left.
    PerceiveBondMarks(mol);
    return;
  }
  // One wrong centre or double bond is enough to drop the whole drawing; the atom stereo itself
  // stays.
  if (!KxHasCorrectAtomStereoDepiction(mol) || !KxHasCorrectBondStereoDepiction(mol)) {
    // A drawing that would say the wrong stereo is not written at all.
    mol.ClearCoords();
    KxClearBondStereoData(mol);
    return;
  }
  PerceiveBondMarks(mol);
}

void KxStereoFrom3DForWrite(KxMolBase& mol, bool resetChirality, const char* context) {
  if (mol.GetDimension() != 3) return;
  if (resetChirality) mol.SetPerceived(KxPerceivedChirality, false);
  KxPerceiveChirality(mol, false);
  // A failure is only reported: atom stereo is still attempted after the bond step fails.
  if (!Kx3DToBondStereo(mol))
    KxWarning("Kx3DToBondStereo had a problem during %s when writing '%s'", context, mol.GetTitle());
  if (!Kx3DToAtomStereo(mol))
    KxWarning("Kx3DToAtomStereo had a problem during %s when writing '%s'", context, mol.GetTitle());
}

}  // namespace KxChem
