#pragma once
// A stand-in for the affiliate click service and the store's web pages on
// 127.0.0.1: a click is counted and sent on (302) to the page its RD_PARM1
// names, twice decoded as the click links carry it; an app's page and the
// front page are small HTML pages.

#include <atomic>
#include <string>

#include "tests/support/stand_in_server.h"

namespace mugzap::test {

class StoreStandIn {
public:
    // port 0 takes a free one.
    explicit StoreStandIn(int port = 0);

    std::string url(const std::string& path) const { return server_.url(path); }
    int clicks() const { return clicks_; }

private:
    std::atomic<int> clicks_{0};
    StandInServer server_;
};

}  // namespace mugzap::test
