#pragma once
// The names of the events a usage-analytics log holds, in order.

#include <fstream>
#include <string>
#include <vector>

#include "analytics/usage_analytics.h"

namespace mugzap::test {

inline std::vector<std::string> loggedEventNames(const UsageAnalytics& analytics) {
    std::vector<std::string> names;
    std::ifstream in(analytics.logFile());
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("\"name\":\"");
        if (at == std::string::npos) continue;
        const auto start = at + 8;
        names.push_back(line.substr(start, line.find('"', start) - start));
    }
    return names;
}

}  // namespace mugzap::test
