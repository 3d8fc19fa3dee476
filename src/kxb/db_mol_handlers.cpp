/*
 * Maps each operation to its own lazily built handler: the switch turns the run-time value into a
 * template argument, and each instantiation holds its own static.
 */
#include "kxb/db_mol_handlers.h"

#include "kxb/binary_io_handler.h"

namespace KxChem {

namespace {

// One handler per operation, each made the first time its operation runs.
template <KxDBMolOperation>
const KxSystem::KxBinaryIOHandler& OperationHandler() {
  // Initialising a function-local static is thread-safe, so concurrent first calls build one
  // handler.
  static const KxSystem::KxBinaryIOHandler* const handler = [] {
    auto* made = new KxSystem::KxBinaryIOHandler;
    made->SetupDefaults(true, false);
    return made;
  }();
  return *handler;
}

}  // namespace

const KxSystem::KxBinaryIOHandler& KxDBMolHandler(KxDBMolOperation operation) {
  switch (operation) {
    case KxDBMolOperation::kMolCompress: return OperationHandler<KxDBMolOperation::kMolCompress>();
    case KxDBMolOperation::kMolUnCompress: return OperationHandler<KxDBMolOperation::kMolUnCompress>();
    case KxDBMolOperation::kMCMolCompress: return OperationHandler<KxDBMolOperation::kMCMolCompress>();
    case KxDBMolOperation::kMCMolUnCompress: break;
  }
  // Outside the switch, so that every path returns a handler.
  return OperationHandler<KxDBMolOperation::kMCMolUnCompress>();
}

}  // namespace KxChem
