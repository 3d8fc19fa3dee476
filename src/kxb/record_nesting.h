// The per-thread count of KXB records being read inside one another, which bounds how deep any
// input can drive the reading.
#pragma once

namespace KxSystem {

// One more level for the lifetime of the object. Beyond 64 levels Entered() is false, after
// the warning "KxBinary records nested deeper than 64 levels", and the level is not counted:
// the caller then gives 4 without reading.
class KxKXBNestingLevel {
 public:
  KxKXBNestingLevel();
  ~KxKXBNestingLevel();
  KxKXBNestingLevel(const KxKXBNestingLevel&) = delete;
  KxKXBNestingLevel& operator=(const KxKXBNestingLevel&) = delete;

  bool Entered() const { return m_entered; }

 private:
  bool m_entered;
};

}  // namespace KxSystem
