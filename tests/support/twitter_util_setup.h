#pragma once
// TwitterUtil's services against a stand-in Twitter.

#include "sharing/twitter_util.h"
#include "tests/support/twitter_client_setup.h"

namespace mugzap::test {

// With the stand-in's consumer and hosts, the given account store and the feedback's hosts.
inline TwitterUtilServices standInTwitter(const TwitterStandIn& server, UserDefaults& defaults, AlertPresenter& alerts,
                                          ProgressOverlay& overlay, TwitterAccountStore& accounts) {
    return {&defaults,
            &alerts,
            &overlay,
            nullptr,
            &accounts,
            {TwitterStandIn::kConsumerKey, TwitterStandIn::kConsumerSecret},
            standInHosts(server),
            nullptr};
}

}  // namespace mugzap::test
