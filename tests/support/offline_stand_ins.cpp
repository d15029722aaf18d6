#include "tests/support/offline_stand_ins.h"

#include <stdexcept>

#include "app/app_delegate.h"
#include "app/outside_services.h"

namespace mugzap::test {

const std::set<std::string>& OfflineStandIns::serviceNames() {
    // Built once on first call and shared by every later call.
    static const std::set<std::string> names = {"graph", "twitter", "backend", "store"};
    return names;
}

OfflineStandIns::OfflineStandIns(const std::set<std::string>& services, bool keepPosts) {
    if (services.contains("graph")) {
        GraphStandIn::Options options;
        options.appSecret = kFacebookAppSecret;
        options.port = kOfflineGraphPort;
        options.keepPosts = keepPosts;
        options.fullSizePhotoFile = MUGZAP_SAMPLE_PHOTO;
        graph_ = std::make_unique<GraphStandIn>(options);
        // The offline build reaches Graph only on this port, so any other port ends construction
        // with an error.
        if (graph_->port() != kOfflineGraphPort)
            throw std::runtime_error("the Graph stand-in cannot listen on port " + std::to_string(kOfflineGraphPort));
        addresses_.push_back("graph " + graph_->baseURL());
    }
    if (services.contains("twitter")) {
        twitter_ = std::make_unique<TwitterStandIn>(kOfflineTwitterPort);
        addresses_.push_back("twitter " + twitter_->url("/"));
    }
    if (services.contains("backend")) {
        backend_ = std::make_unique<VelqorBackend>(kOfflineMakerBackendPort);
        addresses_.push_back("backend " + backend_->baseURL());
    }
    if (services.contains("store")) {
        store_ = std::make_unique<StoreStandIn>(kOfflineStorePort);
        addresses_.push_back("store " + store_->url("/"));
    }
}

}  // namespace mugzap::test
