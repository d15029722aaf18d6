// Reachability from the kernel's routing table (/proc/net/route and
// /proc/net/ipv6_route) and the interface list (getifaddrs).
#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/host/reachability.h"

namespace mugzap {

namespace {

// Interfaces that carry a default route.
std::optional<std::set<std::string>> defaultRouteInterfaces() {
    std::set<std::string> interfaces;
    bool readAny = false;
    std::ifstream v4("/proc/net/route");
    if (v4) {
        readAny = true;
        std::string line;
        // The first line of /proc/net/route holds column names, not a route.
        std::getline(v4, line);  // the column names
        while (std::getline(v4, line)) {
            std::istringstream fields(line);
            std::string name, destination, gateway, flags, refcnt, use, metric, mask;
            fields >> name >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask;
            if (destination == "00000000" && mask == "00000000") interfaces.insert(name);
        }
    }
    std::ifstream v6("/proc/net/ipv6_route");
    if (v6) {
        readAny = true;
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refcnt, use, flags, name;
        // The IPv6 file has no header line, and the tenth field is the interface name. The route
        // ::/0 appears as 32 zero digits with prefix length "00".
        while (v6 >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refcnt >> use >> flags >>
               name)
            if (destination == std::string(32, '0') && prefix == "00" && name != "lo") interfaces.insert(name);
    }
    // If neither file can be read, the result is unknown. An empty set read from a file means
    // there is no default route, which gives all flags false below.
    if (!readAny) return std::nullopt;
    return interfaces;
}

bool isMobileLink(const std::string& name) {
    // Decided by the name prefix alone, so "usb0" counts as a mobile link.
    for (const char* prefix : {"wwan", "ppp", "rmnet", "usb"})
        if (name.starts_with(prefix)) return true;
    return false;
}

}  // namespace

std::optional<ReachabilityFlags> reachabilityFlagsForInternet() {
    const auto routed = defaultRouteInterfaces();
    ifaddrs* raw = nullptr;
    if (!routed || ::getifaddrs(&raw) != 0) return std::nullopt;
    std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> list(raw, &::freeifaddrs);
    ReachabilityFlags flags;
    for (const ifaddrs* i = list.get(); i; i = i->ifa_next) {
        // getifaddrs gives one entry per address, so an interface can appear several times; only
        // interfaces carrying a default route are considered.
        if (!i->ifa_name || !routed->contains(i->ifa_name)) continue;
        const bool up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        if (!up) {
            // A routed interface that is down marks a connection as required, unless a later entry
            // is up.
            flags.connectionRequired = true;
            continue;
        }
        flags.reachable = true;
        flags.connectionRequired = false;
        if (isMobileLink(i->ifa_name)) flags.transientConnection = true;
        // The first routed interface that is up and running decides the result. For example, eth0
        // down followed by wlan0 up gives reachable true, connectionRequired false and
        // transientConnection false.
        break;
    }
    return flags;
}

}  // namespace mugzap
