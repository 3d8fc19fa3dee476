// The option name tables: names with their values, in the order that callers list them.
#include "chem/search/query_expr_options.h"

namespace KxChem {

using O = KxQueryExprOptions;

// A null name ends the list, so a new option must go above that entry. The rows do not follow the
// bit values: HvyDegree is 0x20000000 yet sits among the degree options. The last three names
// stand for several bits at once; DefaultAtoms, for example, is 0x01000000 | 0x200 | 0x8 =
// 0x01000208.
const KxQueryExprOptionName KxQueryExprAtomOptionNames[] = {
    {"Mass", O::Mass},
    {"HCount", O::HCount},
    {"ImplicitHCount", O::ImplicitHCount},
    {"FormalCharge", O::FormalCharge},
    {"StrictFormalCharge", O::StrictFormalCharge},
    {"Degree", O::Degree},
    {"ExplicitDegree", O::ExplicitDegree},
    {"HvyDegree", O::HvyDegree},
    {"Valence", O::Valence},
    {"Hybridization", O::Hybridization},
    {"AtomicNumber", O::AtomicNumber},
    {"EqMetal", O::EqMetal},
    {"EqHalogen", O::EqHalogen},
    {"EqON", O::EqON},
    {"EqONS", O::EqONS},
    {"EqPS", O::EqPS},
    {"EqAromatic", O::EqAromatic},
    {"EqCHalogen", O::EqCHalogen},
    {"EqCAliphaticONS", O::EqCAliphaticONS},
    {"EqCPSAcidRoot", O::EqCPSAcidRoot},
    {"EqKetoneSulfoneRoot", O::EqKetoneSulfoneRoot},
    {"Aromaticity", O::Aromaticity},
    {"RingMember", O::RingMember},
    {"Chiral", O::Chiral},
    {"IntType", O::IntType},
    {"StringType", O::StringType},
    {"SymmetryClass", O::SymmetryClass},
    {"DefaultAtoms", O::DefaultAtoms},
    {"ExactAtoms", O::ExactAtoms},
    {"AutomorphAtoms", O::AutomorphAtoms},
    {nullptr, 0},
};

// Values are not unique here: AutomorphBonds equals Aromaticity, 0x01000000, so a search by value
// from the top meets Aromaticity first. The bits from Aromaticity to StringType are the same
// constants as in the atom table.
const KxQueryExprOptionName KxQueryExprBondOptionNames[] = {
    {"BondOrder", O::BondOrder},
    {"EqSingleDouble", O::EqSingleDouble},
    {"EqDoubleTriple", O::EqDoubleTriple},
    {"EqNotAromatic", O::EqNotAromatic},
    {"Aromaticity", O::Aromaticity},
    {"RingMember", O::RingMember},
    {"Chiral", O::Chiral},
    {"IntType", O::IntType},
    {"StringType", O::StringType},
    {"SymmetryClass", O::SymmetryClass},
    {"DefaultBonds", O::DefaultBonds},
    {"ExactBonds", O::ExactBonds},
    {"AutomorphBonds", O::AutomorphBonds},
    {nullptr, 0},
};

}  // namespace KxChem
