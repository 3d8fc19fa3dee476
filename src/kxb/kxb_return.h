// KXBReturn: the status every KXB record read gives, and its text.
#pragma once

namespace KxSystem {

// 0 is success; a container stops reading its records at the first other status.
enum KXBReturn : unsigned {
  KXBSuccess = 0,
  KXBNoParentClass = 1,
  KXBCheckFailed = 2,
  KXBStreamFailed = 3,
  KXBIncorrectSize = 4,
  KXBContinue = 5,
  KXBReadTagFailed = 6,
  KXBCorruptHeader = 7,
  KXBEndOfFile = 8,
  KXBReadLengthFailed = 9,
  KXBTypeCheckFailed = 10,
  KXBIncorrectHandlerType = 11,
};

// "Success" to "Incorrect Handler Type"; "Unknown KXBReturn Error" for any other value.
const char* KXBGetReturnText(KXBReturn status);

}  // namespace KxSystem
