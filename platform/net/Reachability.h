#pragma once

namespace engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// What the device reports about its network. This machine has no radio to ask,
// so it is a setting: reachable over the local network until someone (a test,
// a developer panel) says otherwise. It only reports: web requests and
// sockets are not blocked by it. Thread-safe.
class Reachability {
public:
    static NetworkReachability Current();
    static void Set(NetworkReachability reachability);
    static bool IsReachable() { return Current() != NetworkReachability::NotReachable; }
};

}  // namespace engine
