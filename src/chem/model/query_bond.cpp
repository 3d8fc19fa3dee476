/*
 * Instantiates the query bond's templates that the header declares extern.
 */
#include "chem/model/query_bond.h"

namespace KxChem {

template class KxBondForwarder<KxQBondBase, KxBondBaseImpl>;
template class KxQBondTmplt<KxBondBaseImpl>;

}  // namespace KxChem
