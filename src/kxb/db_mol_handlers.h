// The KXB handlers through which the compact database molecules put themselves away and come
// back.
#pragma once

namespace KxSystem {
class KxBinaryIOHandler;
}  // namespace KxSystem

namespace KxChem {

enum class KxDBMolOperation { kMolCompress, kMolUnCompress, kMCMolCompress, kMCMolUnCompress };

// Each operation's own handler, filled with the standard record set with gzip-compressed
// multi-conformer records (SetupDefaults(true, false)) and nothing else. Made on first use and
// never destroyed, so that a molecule put away or brought back from another static object's
// destructor still finds it; never changed once made, so any thread may use it.
const KxSystem::KxBinaryIOHandler& KxDBMolHandler(KxDBMolOperation operation);

}  // namespace KxChem
