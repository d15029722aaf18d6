#pragma once
// The stand-ins of every outside service, on the ports the offline build of
// the application is compiled against: the Graph API with its login dialog,
// Twitter, the maker's backend, and the affiliate click service with the
// store's pages. The Graph stand-in serves the bundled sample as every
// full-size photo. Throws when a port is taken.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/sdk/velqor_backend.h"
#include "tests/support/graph_stand_in.h"
#include "tests/support/store_stand_in.h"
#include "tests/support/twitter_stand_in.h"

namespace mugzap::test {

class OfflineStandIns {
public:
    static const std::set<std::string>& serviceNames();  // graph, twitter, backend, store

    // keepPosts: whether the Graph stand-in keeps what was posted (a long session does without).
    explicit OfflineStandIns(const std::set<std::string>& services = serviceNames(), bool keepPosts = true);

    // Absent when not asked for.
    GraphStandIn* graph() const { return graph_.get(); }
    TwitterStandIn* twitter() const { return twitter_.get(); }
    // "SERVICE URL", one for each service started.
    const std::vector<std::string>& addresses() const { return addresses_; }

private:
    std::unique_ptr<GraphStandIn> graph_;
    std::unique_ptr<TwitterStandIn> twitter_;
    std::unique_ptr<VelqorBackend> backend_;
    std::unique_ptr<StoreStandIn> store_;
    std::vector<std::string> addresses_;
};

}  // namespace mugzap::test
