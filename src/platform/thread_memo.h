// KxThreadMemo<M>: one object of type M per thread, made on the thread's first use, that still
// answers after the thread's objects were destroyed.
#pragma once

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

}  // namespace KxPlatform
