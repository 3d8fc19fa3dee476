/*
 * Supplies the KxOr code that the header's extern declaration suppresses elsewhere.
 */
#include "chem/notation/inchi/atom_or_predicate.h"

namespace KxSystem {
template class KxOr<KxChem::KxAtomBase>;
}  // namespace KxSystem
