// Fills the PDB writer's two hooks into this layer: header records made from a molecule's CIF
// data, and that data made again after the writer renamed residues or chains.
#include "chem/cif/cif_options.h"
#include "chem/cif/cif_pdb_header.h"
#include "chem/cif/mmcif_write.h"
#include "chem/io/pdb_writer.h"

namespace KxChem {
namespace {

bool RefreshAfterRenaming(KxMolBase& mol) {
  KxCIFOptions options;
  options.Set(kKxCIFPerceiveEntity, true);
  options.Set(kKxCIFPerceiveChemComp, true);
  return KxUpdateCIFMetadata(mol, options);
}

const bool kHeaderHookRegistered = (KxRegisterPDBHeaderFromCIF(KxCIFDataToPDBHeader),
                          KxRegisterCIFMetadataRefresh(RefreshAfterRenaming), true);

}  // namespace
}  // namespace KxChem
