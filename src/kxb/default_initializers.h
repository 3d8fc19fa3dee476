// The default initializers of KXB handlers: functions that each add one family of record
// functors to a handler, registered while the library loads and run on every handler a
// molecule stream makes (KxBinaryIOHandler::RunDefaultInitializers).
#pragma once

namespace KxSystem {

class KxBinaryIOHandler;

// False when the initializer could not add what it adds; it is then run once more after all
// the others.
using KxDefaultInitializer = bool (*)(KxBinaryIOHandler& handler);

// Appends to the process-wide table. Called only while the library loads, before any handler
// runs the table; entries are never removed.
void KxRegisterDefaultInitializer(KxDefaultInitializer initializer);

// The number registered: a stream rebuilds its handler when the count has grown since.
unsigned KxGetDefaultInitializerCount();

// KxBinaryIOHandler::RunDefaultInitializers, telling whether every initializer succeeded on its
// first run: a table that needed retries may act differently on the next handler.
bool KxRunDefaultInitializersFirstTime(KxBinaryIOHandler& handler);

}  // namespace KxSystem
