// KxThreadMemo<M>: one object of type M per thread, made on the thread's first use, that still
// answers after the thread's objects were destroyed; KxThreadObject: the thread's object or the
// call's own.
#pragma once

#include <memory>

namespace KxPlatform {

// The thread's own object of type M; null once the thread's objects are gone (in destructors of
// static objects, which run after the main thread's thread-local objects), when a caller works
// with an object of its own. One thread-local pointer, trivially destructible so that it still
// answers then, is what a call reads. Every caller naming the same M shares the thread's object:
// one that must not share names a type of its own.
template <class M>
class KxThreadMemo {
 public:
  static M* Get() {
    M*& current = Current();
    if (current == Gone()) return nullptr;
    if (!current) current = &Start().memo;
    return current;
  }

 private:
  struct Holder {
    M memo;
    ~Holder() { Current() = Gone(); }
  };
  static M*& Current() {
    thread_local M* current = nullptr;
    return current;
  }
  static M* Gone() { return reinterpret_cast<M*>(alignof(M)); }
  static Holder& Start() {
    thread_local Holder holder;
    return holder;
  }
};

// One object of type T per thread and Tag (a type each kind of use names for itself, so that no
// two kinds share one), made on the thread's first use and destroyed when it ends. Past the
// thread's end (in destructors of static objects, which run after the main thread's
// thread-local objects) the object is made in own for the call instead.
template <class T, class Tag>
T& KxThreadObject(std::unique_ptr<T>& own) {
  struct Held {
    T object;
  };
  if (Held* held = KxThreadMemo<Held>::Get()) return held->object;
  own.reset(new T());
  return *own;
}

}  // namespace KxPlatform
