#include "app/outside_services.h"

#include "app/rating_prompt.h"
#include "social/graph/kt_facebook.h"

namespace mugzap {

namespace {

#ifdef MUGZAP_OFFLINE_STAND_INS
std::string loopback(int port, const std::string& path = "/") {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

OutsideServices make() {
    OutsideServices s;
    s.graph = s.graphDialog = s.graphBrowserDialog = loopback(kOfflineGraphPort);
    s.graphSingleSignOn = false;
    s.twitter = {loopback(kOfflineTwitterPort, "/1/"), loopback(kOfflineTwitterPort, "/1/"),
                 loopback(kOfflineTwitterPort, "/oauth/")};
    s.twitterConsumer = {kOfflineTwitterConsumerKey, kOfflineTwitterConsumerSecret};
    s.makerBackend = loopback(kOfflineMakerBackendPort, "/rest/v1/");
    // The click service sends the visit on to the stand-in store's page of the app; no
    // software centre is asked, since it would look for the app online.
    s.store = {loopback(kOfflineStorePort, "/click?id=vq7Hf2Kx9mA&subid=mugzap&RD_PARM1=") +
                   "http%253A%252F%252F127.0.0.1%253A" + std::to_string(kOfflineStorePort) + "%252Fapps%252F",
               "",
               loopback(kOfflineStorePort, "/apps/"),
               "127.0.0.1",
               "",
               {}};
    s.networkCheck = loopback(kOfflineStorePort);
    return s;
}
#else
// The clients' own defaults: the real services.
OutsideServices make() {
    OutsideServices s;
    const KTFacebookEnvironment graph;
    s.graph = graph.graphBaseURL;
    s.graphDialog = graph.dialogBaseURL;
    s.graphBrowserDialog = graph.mobileDialogBaseURL;
    s.store = defaultStoreLinks();
    s.networkCheck = RatingPromptConfiguration().networkCheckURL;
    return s;
}
#endif

}  // namespace

const OutsideServices& outsideServices() {
    static const OutsideServices services = make();
    return services;
}

}  // namespace mugzap
