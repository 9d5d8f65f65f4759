#include "engine/core/WorkerThreads.h"

#if defined(__linux__)
#include <sys/resource.h>   // setpriority
#include <sys/syscall.h>    // SYS_gettid
#include <unistd.h>
#endif

namespace engine {

void LowerThreadPriority() {
#if defined(__linux__)
    // On Linux a nice value belongs to the thread (its task id), not to the whole process.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    const int now = getpriority(PRIO_PROCESS, tid);
    setpriority(PRIO_PROCESS, tid, std::min(now + kBackgroundNice, 19));
#endif
}

}  // namespace engine
