/*
 * Finishes a table once its atoms and bonds exist: bond orders, hydrogens and dimension come
 * first, then rings, atom stereo, aromatic flags and bond stereo. The dimension chooses the
 * sources: flat tables use wedges ahead of parities, and only 2D and 3D tables derive double-bond
 * stereo from coordinates.
 */
#include "chem/formats/mdl/mdl_table_perception.h"

#include <memory>

#include "chem/formats/mdl/mdl_atom_record.h"
#include "chem/formats/mdl/mdl_stereo_from_marks.h"
#include "chem/formats/mdl/mdl_v2000.h"
#include "chem/formats/mdl/mdl_valence.h"
#include "chem/io/mdl_input_flavor.h"
#include "chem/io/mol_stream.h"
#include "chem/model/coord_dimension.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/chirality.h"
#include "chem/perception/kekule.h"
#include "chem/perception/rings.h"
#include "chem/perception/stereo_from_3d.h"

namespace KxChem {

void KxPerceiveMDLTable(kxmolistream& in, KxMolBase& mol, std::vector<KxMDLAtomRecord>& recs,
                        const std::vector<bool>& cisTrans, const KxMDLTableFlags& flags, unsigned aromaticRingLimit) {
  if (flags.aromaticBond) KxKekulize(mol);
  KxApplyMDLValences(recs.data(), static_cast<unsigned>(recs.size()));
  if (mol.GetDimension() != 3) {
    KxSetDimensionFromCoords(mol);
    // A dimension of 1 is not kept: a molecule of one atom becomes 2D, a larger one gets 0.
    if (mol.GetDimension() == 1) mol.SetDimension(mol.NumAtoms() == 1 ? 2 : 0);
  }
  KxPerceiveRings(mol);
  const unsigned flavor = in.GetFlavor(in.GetFormat());
  const bool flat = mol.GetDimension() != 3;
  if (flags.wedges && flat) {
    KxMDLAtomStereoFromBondStereo(mol, (flavor & KxIFlavor::MDL::CorrectStereo) != 0);
  } else if (flags.parities) {
    KxMDLAtomStereoFromParity(mol);
  } else if (flat) {
    mol.SetPerceived(KxPerceivedAtomStereo, true);
  }
  // Comes after the branches above so that atom stereo of a 3D table counts as still to be
  // perceived, even when parities were applied.
  if (!flat) mol.SetPerceived(KxPerceivedAtomStereo, false);
  KxAssignAromaticFlags(mol, KxAromaticityMDL, true, aromaticRingLimit, false);
  const unsigned dim = mol.GetDimension();
  if (dim != 2 && dim != 3) {
    mol.SetPerceived(KxPerceivedBondStereo, true);
    KxPerceiveChirality(mol, false);
  } else if (mol.HasAtoms()) {
    const size_t n = mol.GetMaxBondIdx() + 1;
    // The empty parentheses start the mask as all false, so bonds beyond the end of cisTrans stay
    // unset.
    std::unique_ptr<bool[]> mask(new bool[n]());
    for (size_t i = 0; i < cisTrans.size() && i < n; ++i) mask[i] = cisTrans[i];
    Kx3DToBondStereo(mol, mask.get());
  }
}

}  // namespace KxChem
