/*
 * Gets the calling thread's id by a system call made once per thread.
 */
#include "system/thread_local.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace KxPlatform {

unsigned KxGetCurrentThreadId() {
  thread_local const unsigned id = static_cast<unsigned>(::syscall(SYS_gettid));
  return id;
}

}  // namespace KxPlatform
