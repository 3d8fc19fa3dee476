/*
 * Instantiates the multi-conformer molecule once for each of four coordinate types; the header's
 * extern declarations keep other translation units from repeating the work.
 */
#include "chem/model/mcmol_tmplt.h"

namespace KxChem {

// Explicit instantiation of a class leaves out members inherited from its base, so the forwarder
// needs lines of its own.
template class KxMCMolForwarder<float, 3, KxDefaultMolImpl, KxMCMolImpl<float, 3>, KxCartConf<float>>;
template class KxMCMolForwarder<double, 3, KxDefaultMolImpl, KxMCMolImpl<double, 3>, KxCartConf<double>>;
template class KxMCMolForwarder<long double, 3, KxDefaultMolImpl, KxMCMolImpl<long double, 3>, KxCartConf<long double>>;
template class KxMCMolForwarder<KxHalfFloat, 3, KxDefaultMolImpl, KxMCMolImpl<KxHalfFloat, 3>, KxCartConf<KxHalfFloat>>;
template class KxMCMolTmplt<float, 3, KxDefaultMolImpl, KxMCMolImpl<float, 3>, KxCartConf<float>>;
template class KxMCMolTmplt<double, 3, KxDefaultMolImpl, KxMCMolImpl<double, 3>, KxCartConf<double>>;
template class KxMCMolTmplt<long double, 3, KxDefaultMolImpl, KxMCMolImpl<long double, 3>, KxCartConf<long double>>;
template class KxMCMolTmplt<KxHalfFloat, 3, KxDefaultMolImpl, KxMCMolImpl<KxHalfFloat, 3>, KxCartConf<KxHalfFloat>>;

}  // namespace KxChem
