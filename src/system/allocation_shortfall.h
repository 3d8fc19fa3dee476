// Failed allocations that were met with a lesser result instead of an exception.
#pragma once

namespace KxSystem {

// Called where a failed allocation is caught and the code goes on with a lesser result (an
// empty formatted text, no flood fill): the record operation around it cannot see the
// exception, but must still fail as a whole rather than hand on the lesser result.
void KxNoteAllocationShortfall();

// One record operation of this thread: the shortfalls noted while it runs are its own. Scopes
// nest; the shortfalls an inner operation has not taken are the outer one's too, and the
// shortfalls of before the scope are given back when it ends.
class KxAllocationShortfallScope {
 public:
  KxAllocationShortfallScope();
  ~KxAllocationShortfallScope();
  KxAllocationShortfallScope(const KxAllocationShortfallScope&) = delete;
  KxAllocationShortfallScope& operator=(const KxAllocationShortfallScope&) = delete;

  // Whether a shortfall was noted since the scope began or was last asked; an operation that
  // fails for it takes it, so that no operation around it fails for it again.
  bool Take();

 private:
  unsigned long long m_before;
};

}  // namespace KxSystem
