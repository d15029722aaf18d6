#pragma once
// What the benchmarks that read through the Graph client share: the Graph
// stand-in on loopback, and a session signed in to it (its user defaults in
// a folder of the process's own, removed once the token is set).

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "social/graph/kt_facebook.h"
#include "tests/support/graph_stand_in.h"

namespace mugzap::bench {

inline test::GraphStandIn& standIn() {
    static test::GraphStandIn s([] {
        test::GraphStandIn::Options options;
        options.keepPosts = false;
        options.unlistedAlbums = {{"album-1000", 1000}};
        return options;
    }());
    return s;
}

inline KTFacebook& session() {
    static const auto folder =
        std::filesystem::temp_directory_path() / ("mugzap-graph-bench-" + std::to_string(::getpid()));
    static auto defaults = std::move(UserDefaults::open(folder / "preferences.sqlite")).value();
    static KTFacebook facebook([] {
        KTFacebookEnvironment environment;
        environment.defaults = defaults.get();
        environment.graphBaseURL = standIn().baseURL();
        return environment;
    }());
    static bool signedIn = [] {
        facebook.setAccessToken(test::GraphStandIn::kFirstToken);
        facebook.setAccessTokenExpiryDate(std::chrono::system_clock::now() + std::chrono::hours(24));
        std::filesystem::remove_all(folder);
        return true;
    }();
    (void)signedIn;
    return facebook;
}

}  // namespace mugzap::bench
