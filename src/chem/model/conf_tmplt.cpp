/*
 * Compiles the four conformer precisions once, so that code including the header links to them
 * instead of instantiating them.
 */
#include "chem/model/conf_tmplt.h"

namespace KxChem {

template class KxConfTmplt<float, 3, KxConfCartImpl<float, 3>>;
template class KxConfTmplt<double, 3, KxConfCartImpl<double, 3>>;
template class KxConfTmplt<long double, 3, KxConfCartImpl<long double, 3>>;
template class KxConfTmplt<KxHalfFloat, 3, KxConfCartImpl<KxHalfFloat, 3>>;

}  // namespace KxChem
