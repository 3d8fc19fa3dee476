#include "chem/io/write_preparation.h"

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/io/write_status.h"
#include "chem/model/coord_dimension.h"
#include "chem/model/mdl_stereo_data.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/chirality.h"
#include "chem/perception/clear_aromatic_flags.h"
#include "chem/perception/small_ring_stereo.h"
#include "chem/perception/stereo_from_3d.h"
#include "system/error_handler.h"

namespace KxChem {

using KxSystem::KxWarning;

unsigned KxWriteMDLMolecule(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  const unsigned format = out.GetFormat() == KxFormat::SDF ? KxFormat::SDF : KxFormat::MDL;
  KxMolWriter writer = KxGetMolWriter(format);
  if (!writer) {
    KxWarning("No writer for the %s format is built into this library.", KxGetFormatName(format));
    return KxWriteStatus::NotWritable;
  }
  KxClearAromaticFlags(mol);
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
    if (dim != 2 && dim != 3 && KxCountNonZeroCoordAxes(mol) != 0)
      KxWarning("KxWriteMolecule() : adding 2D coordinates to zero-dimension molecule that actually has "
                "coordinates, someone else should be calling mol.SetDimension() on this molecule");
  }
  return writer(out, mol, flavor & 0xC0F) ? KxWriteStatus::Written : KxWriteStatus::StreamFailed;
}

void KxStereoFrom3DForWrite(KxMolBase& mol, bool resetChirality, const char* context) {
  if (mol.GetDimension() != 3) return;
  if (resetChirality) mol.SetPerceived(KxPerceivedChirality, false);
  KxPerceiveChirality(mol, false);
  if (!Kx3DToBondStereo(mol))
    KxWarning("Kx3DToBondStereo had a problem during %s when writing '%s'", context, mol.GetTitle());
  if (!Kx3DToAtomStereo(mol))
    KxWarning("Kx3DToAtomStereo had a problem during %s when writing '%s'", context, mol.GetTitle());
}

}  // namespace KxChem
