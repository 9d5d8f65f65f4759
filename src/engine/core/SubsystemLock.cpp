/*
 * Hands every caller the same mutex, built on first call.
 */
#include "engine/core/SubsystemLock.h"

namespace engine {

std::mutex& SubsystemLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace engine
