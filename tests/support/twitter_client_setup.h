#pragma once
// Points the shared Twitter client at a stand-in Twitter, with its consumer and no user.

#include "social/twitter/ruzorezev.h"
#include "tests/support/twitter_stand_in.h"

namespace mugzap::test {

inline RUZorezevHosts standInHosts(const TwitterStandIn& server) {
    return {server.url("/1/"), server.url("/1/"), server.url("/oauth/")};
}

inline void useStandIn(RUZorezev& client, const TwitterStandIn& server) {
    client.setHosts(standInHosts(server));
    client.setOauthConsumerKey(TwitterStandIn::kConsumerKey);
    client.setOauthConsumerSecret(TwitterStandIn::kConsumerSecret);
    client.clearSession();
}

}  // namespace mugzap::test
