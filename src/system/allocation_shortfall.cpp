#include "system/allocation_shortfall.h"

namespace KxSystem {
namespace {

// A plain integer: nothing to construct or destroy, so it serves static destructors too.
thread_local unsigned long long tShortfalls = 0;

}  // namespace

void KxNoteAllocationShortfall() { ++tShortfalls; }

KxAllocationShortfallScope::KxAllocationShortfallScope() : m_before(tShortfalls) { tShortfalls = 0; }

KxAllocationShortfallScope::~KxAllocationShortfallScope() { tShortfalls += m_before; }

bool KxAllocationShortfallScope::Take() {
  const bool met = tShortfalls != 0;
  tShortfalls = 0;
  return met;
}

}  // namespace KxSystem
