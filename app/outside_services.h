#pragma once
// Where the application reaches the outside services: the social network's
// Graph API and its login dialog, Twitter, the maker's backend, the affiliate
// click service and the store's web pages. The build compiles in either the
// real services or, with MUGZAP_OFFLINE_STAND_INS, the stand-ins on this
// computer at the ports below (scripts/offline-demo.sh starts them).

#include <string>

#include "app/link_share_helper.h"
#include "social/twitter/kt_oauth_token.h"
#include "social/twitter/ruzorezev_request.h"

namespace mugzap {

inline constexpr int kOfflineGraphPort = 47301;
inline constexpr int kOfflineTwitterPort = 47302;
inline constexpr int kOfflineMakerBackendPort = 47303;
inline constexpr int kOfflineStorePort = 47304;
// The stand-in Twitter's consumer, which the offline application signs with.
inline constexpr const char* kOfflineTwitterConsumerKey = "standin-consumer-key";
inline constexpr const char* kOfflineTwitterConsumerSecret = "standin consumer secret/+";

struct OutsideServices {
    std::string graph, graphDialog, graphBrowserDialog;
    // Whether the login goes through the network's app or the browser first (offline, the
    // in-app dialog serves, since no browser would reach the stand-in's answer back).
    bool graphSingleSignOn = true;
    RUZorezevHosts twitter;
    // Empty while no key has been issued for the desktop: Twitter stays "not accessible".
    KTOAuthConsumer twitterConsumer;
    // Empty: the SDK's own default.
    std::string makerBackend;
    StoreLinks store;
    std::string networkCheck;
};

// The services this build was compiled against.
const OutsideServices& outsideServices();

}  // namespace mugzap
