// The calling thread's own molecule stream for conversions to and from texts.
#pragma once

#include <memory>

#include "platform/thread_memo.h"

namespace KxChem {

// One stream of type Stream per thread and Tag (a type each kind of use names for itself, so
// that no two kinds share one), made on the thread's first use and destroyed when it ends.
// Past the thread's end (in destructors of static objects, which run after the main thread's
// thread-local objects) the stream is made in own for the call instead.
template <class Stream, class Tag>
Stream& KxThreadMolStream(std::unique_ptr<Stream>& own) {
  struct Held {
    Stream stream;
  };
  if (Held* held = KxPlatform::KxThreadMemo<Held>::Get()) return held->stream;
  own.reset(new Stream());
  return *own;
}

}  // namespace KxChem
