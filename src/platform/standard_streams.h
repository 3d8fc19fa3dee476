// The process-wide streams on standard input, output and error.
#pragma once

#include "platform/file_stream.h"

namespace KxPlatform {

extern kxifstream kxin;
extern kxofstream kxout;
extern kxofstream kxerr;

}  // namespace KxPlatform
