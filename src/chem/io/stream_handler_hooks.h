// How a molecule stream makes, refills and frees its KXB record handler: the binary layer fills
// this slot at start-up, since the streams sit below it and never include it.
#pragma once

namespace KxSystem {
class KxBinaryIOHandler;
}

namespace KxChem {

// What an output stream's handler is filled with before the default initializers run: nothing
// more (a reading handler), plain multi-conformer records first (KXB), or zstd-compressed ones
// first (KXZ).
enum class KxStreamHandlerSetup { kDefaults, kPlain, kZstd };

// - make gives a new empty handler, free frees one that make gave.
// - fill empties the handler and fills it as the setup says, then by the default initializers.
// - initializerCount gives the number of registered default initializers: a handler filled
//   when it was smaller misses what the later ones add.
struct KxStreamHandlerHooks {
  KxSystem::KxBinaryIOHandler* (*make)() = nullptr;
  void (*free)(KxSystem::KxBinaryIOHandler* handler) = nullptr;
  void (*fill)(KxSystem::KxBinaryIOHandler& handler, KxStreamHandlerSetup setup) = nullptr;
  unsigned (*initializerCount)() = nullptr;
};

// Returns the entry it replaces.
KxStreamHandlerHooks KxRegisterStreamHandlerHooks(KxStreamHandlerHooks hooks);
KxStreamHandlerHooks KxGetStreamHandlerHooks();

}  // namespace KxChem
