#pragma once
// Whether the network can be reached, from this machine's interfaces and routes.

#include <optional>

namespace mugzap {

struct ReachabilityFlags {
    bool reachable = false;            // a route leaves the machine through an interface that is up
    bool connectionRequired = false;   // a link would first have to be brought up
    bool transientConnection = false;  // the route goes through a mobile or dial-up link
};

// The flags for reaching any internet address; nothing when they cannot be read.
std::optional<ReachabilityFlags> reachabilityFlagsForInternet();

}  // namespace mugzap
