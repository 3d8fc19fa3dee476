/*
 * Formats the warning KxDBGraphPart::Refused gives for a compact molecule.
 */
#include "kxb/db_graph_part.h"

#include "system/error_handler.h"

namespace KxChem {

void KxWarnCompressedMode(const char* op) { KxSystem::KxWarning("%s method is not allowed in compressed mode!", op); }

}  // namespace KxChem
