// mugzap-graph-stand-in [PORT [PHOTO.jpg]]: runs the Graph stand-in on 127.0.0.1 until interrupted,
// for the demo and for trying the login routes by hand; PHOTO is served as every full-size photo.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "tests/support/graph_stand_in.h"

int main(int argc, char** argv) {
    mugzap::test::GraphStandIn::Options options;
    if (argc > 1) options.port = std::atoi(argv[1]);
    if (argc > 2) options.fullSizePhotoFile = argv[2];
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    mugzap::test::GraphStandIn standIn(options);
    std::printf("%s\n", standIn.baseURL().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    return 0;
}
