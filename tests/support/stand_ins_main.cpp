// mugzap-stand-ins [SERVICE...]: runs the stand-ins of the outside services on the
// ports the offline build of the application is compiled against, until interrupted:
// graph (the Graph API and its login dialog), twitter, backend (the maker's), store
// (the affiliate click service and the store's pages); all of them by default. It
// prints "SERVICE URL" for each, then "ready" once they all listen.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "tests/support/offline_stand_ins.h"

int main(int argc, char** argv) {
    using mugzap::test::OfflineStandIns;
    std::set<std::string> wanted;
    for (int i = 1; i < argc; ++i) {
        if (!OfflineStandIns::serviceNames().contains(argv[i])) {
            std::fprintf(stderr, "usage: %s [graph] [twitter] [backend] [store]\n", argv[0]);
            return 64;
        }
        wanted.insert(argv[i]);
    }
    if (wanted.empty()) wanted = OfflineStandIns::serviceNames();
    // The signals wait for sigwait on this thread; the servers' threads never take them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        const OfflineStandIns standIns(wanted, false);
        for (const auto& address : standIns.addresses()) std::printf("%s\n", address.c_str());
        std::printf("ready\n");
        std::fflush(stdout);
        int received = 0;
        sigwait(&signals, &received);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s (is another one running?)\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
