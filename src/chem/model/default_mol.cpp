/*
 * Instantiates the default molecule's templates once, matching the extern declarations in the
 * header.
 */
#include "chem/model/default_mol.h"

namespace KxChem {

template class KxMolBaseImpl<KxAtomTmplt<KxAtomBaseImpl>, KxBondTmplt<KxBondBaseImpl>>;
template class KxMolForwarder<KxMolBase, KxDefaultMolImpl>;
template class KxMolTmplt<KxDefaultMolImpl>;

}  // namespace KxChem
