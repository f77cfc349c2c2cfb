/*
 * Keeps the process-wide count of live com::Object instances, which their constructor raises and
 * their destructor lowers.
 */
#include "platform/com/Unknown.h"

namespace com {

namespace {
std::atomic<long> gLiveObjects{0};
}

long liveObjectCount() { return gLiveObjects; }

namespace detail {
void objectCreated() { ++gLiveObjects; }
void objectDestroyed() { --gLiveObjects; }
}  // namespace detail

}  // namespace com
