// A scope that raises the calling thread's error threshold past warnings, so that work whose
// warnings are someone else's to give (a record read again to check it, records past a report
// cap) says nothing; errors still show.
#pragma once

#include "system/error_handler.h"

namespace KxChem {

class KxQuietWarnings {
 public:
  explicit KxQuietWarnings(bool quiet = true) : m_old(KxSystem::KxGetErrorLevel()) {
    m_raised = quiet && m_old < 5;
    if (m_raised) KxSystem::KxSetErrorLevel(5);
  }
  ~KxQuietWarnings() {
    if (m_raised) KxSystem::KxSetErrorLevel(m_old);
  }
  KxQuietWarnings(const KxQuietWarnings&) = delete;
  KxQuietWarnings& operator=(const KxQuietWarnings&) = delete;

 private:
  unsigned m_old;
  bool m_raised;
};

}  // namespace KxChem
