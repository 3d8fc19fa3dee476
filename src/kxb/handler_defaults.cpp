#include "kxb/handler_defaults.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

#include "kxb/annotation_kxb.h"
#include "kxb/binary_io_handler.h"
#include "kxb/handler_default_tables.h"
#include "kxb/mcmol_base_records.h"
#include "kxb/style_record_hook.h"

namespace KxSystem {

namespace {

void AddDefaultRows(KxBinaryIOHandler& handler, const KxDefaultRows& table, const KxFeatureMasks& masks) {
  for (size_t i = 0; i < table.size; ++i) {
    const KxDefaultRow& row = table.rows[i];
    if (row.need.MetBy(masks)) row.add(handler, row, masks);
  }
}

// What a standard set depends on: the masks' texts and the display-style factories installed.
struct StandardSetKey {
  std::string read;
  std::string write;
  std::array<std::uintptr_t, 4> styles{};

  bool operator<(const StandardSetKey& other) const {
    return std::tie(read, write, styles) < std::tie(other.read, other.write, other.styles);
  }
};

template <class Factory>
std::uintptr_t FactoryAddress(Factory factory) {
  return reinterpret_cast<std::uintptr_t>(factory);
}

// The standard set of each key, made once for the process and shared by every handler it is
// registered in. Never destroyed: streams may be opened from the destructors of static objects.
const KxBinaryIOHandler& StandardSet(const KxFeatureMasks& masks) {
  static std::mutex* const mutex = new std::mutex;
  static auto* const sets = new std::map<StandardSetKey, std::unique_ptr<const KxBinaryIOHandler>>;
  StandardSetKey key;
  masks.read.ToText(key.read);
  masks.write.ToText(key.write);
  if (const KxStyleKXBFunctors* styles = KxGetStyleKXBFunctors())
    key.styles = {FactoryAddress(styles->newMolReader), FactoryAddress(styles->newMCMolReader),
                  FactoryAddress(styles->newMolWriter), FactoryAddress(styles->newMCMolWriter)};
  {
    std::lock_guard<std::mutex> lock(*mutex);
    const auto found = sets->find(key);
    if (found != sets->end()) return *found->second;
  }
  // Made outside the lock, in case a functor's making opens a stream; the first one kept wins.
  auto made = std::make_unique<KxBinaryIOHandler>();
  AddDefaultRows(*made, KxDefaultReaderRows(), masks);
  AddDefaultRows(*made, KxDefaultWriterRows(), masks);
  KxRegisterAnnotationKXB(*made);
  std::lock_guard<std::mutex> lock(*mutex);
  return *sets->emplace(std::move(key), std::move(made)).first->second;
}

}  // namespace

bool KxBinaryIOHandler::SetupDefaults(bool compress, bool zstd) {
  KxBitVector mask;
  mask.FromText(kKXBDefaultFeatureMask);
  if (compress && zstd) {
    mask.SetBitOn(kKXBZstdMCMol);
  } else if (compress) {
    mask.SetBitOn(kKXBGzipMCMol);
  } else {
    mask.SetBitOff(kKXBZstdMCMol);
    mask.SetBitOff(kKXBGzipMCMol);
  }
  std::string text;
  mask.ToText(text);
  return RegisterDefaults(text.c_str(), text.c_str());
}

bool KxBinaryIOHandler::RegisterDefaults(const char* readMask, const char* writeMask) {
  KxFeatureMasks masks;
  masks.read.FromText(readMask);
  masks.write.FromText(writeMask);
  AppendKept(StandardSet(masks));
  return true;
}

KxCollectWriteFxn<KxChem::KxMCMolBase>* KxMakeMCMolWriter(bool gzip, bool zstd, bool compressFloatTorsions) {
  const KxMCMolCompression compression = zstd   ? KxMCMolCompression::kZstd
                                         : gzip ? KxMCMolCompression::kGzip
                                                : KxMCMolCompression::kNone;
  return new KxCollectWriteFxn<KxChem::KxMCMolBase>(KxMakeMCMolBaseWriteFxn(compression, compressFloatTorsions));
}

bool KxDefaultKXBInitializer(KxBinaryIOHandler& handler) {
  handler.SetupDefaults(false, false);
  return true;
}

}  // namespace KxSystem
