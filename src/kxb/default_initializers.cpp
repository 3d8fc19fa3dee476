// The default-initializer table. The load-time registrations belong in this file alone, in this
// order: the grid records, the standard molecule set, the 2D ring dictionary options; the order
// of static initialisers across files is not fixed.
#include "kxb/default_initializers.h"

#include <vector>

#include "kxb/binary_io_handler.h"
#include "kxb/handler_defaults.h"
#include "kxb/ring_dictionary_options_kxb.h"
#include "kxb/vell_grid_records.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

constexpr size_t kFirstInitializerRoom = 1024;

std::vector<KxDefaultInitializer>& InitializerTable() {
  static std::vector<KxDefaultInitializer> table;
  return table;
}

// The entries made while the library loads, in their fixed order.
[[maybe_unused]] const bool kDefaultInitializersEntered = [] {
  KxRegisterDefaultInitializer(&KxRegisterGridKXBFunctors);
  KxRegisterDefaultInitializer(&KxDefaultKXBInitializer);
  KxRegisterDefaultInitializer(&KxChem::KxRegister2DRingDictionaryCreatorOptionsKXBFunctors);
  return true;
}();

}  // namespace

void KxRegisterDefaultInitializer(KxDefaultInitializer initializer) {
  std::vector<KxDefaultInitializer>& table = InitializerTable();
  if (table.capacity() == 0) {
    table.reserve(kFirstInitializerRoom);
  } else if (table.size() == table.capacity()) {
    table.reserve(2 * table.capacity());
  }
  table.push_back(initializer);
}

unsigned KxGetDefaultInitializerCount() { return static_cast<unsigned>(InitializerTable().size()); }

bool KxRunDefaultInitializersFirstTime(KxBinaryIOHandler& handler) {
  const std::vector<KxDefaultInitializer>& table = InitializerTable();
  std::vector<size_t> failed;
  for (size_t i = 0, n = table.size(); i < n; ++i)
    if (!table[i](handler)) failed.push_back(i);
  for (size_t i : failed)
    if (!table[i](handler)) KxWarning("Default Initializer failed during setup.");
  return failed.empty();
}

void KxBinaryIOHandler::RunDefaultInitializers(KxBinaryIOHandler& handler) {
  KxRunDefaultInitializersFirstTime(handler);
}

}  // namespace KxSystem
