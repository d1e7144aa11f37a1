/*
 * Holds one process-wide atomic value, set to the local network at first use, which Set replaces
 * and Current reads without a mutex.
 */
#include "platform/net/Reachability.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<NetworkReachability>& Setting() {
    static std::atomic<NetworkReachability> value{
        NetworkReachability::ReachableViaLocalAreaNetwork};
    return value;
}

}  // namespace

NetworkReachability Reachability::Current() {
    return Setting().load();
}

void Reachability::Set(NetworkReachability reachability) {
    Setting().store(reachability);
}

}  // namespace engine
