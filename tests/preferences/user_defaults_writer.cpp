// user_defaults_writer MODE KEY VALUE: sets KEY to the integer VALUE in the
// standard user defaults (under $XDG_CONFIG_HOME) and never synchronises.
// MODE says how the process ends:
//   exit     returns from main at once;
//   soon     runs the main queue until the change has been written, then ends
//            without running any exit handler;
//   sigterm  writes "ready" on standard output and runs the main queue until SIGTERM,
//            which ends the run in order, then returns from main.
// For the user defaults' tests, which read the file afterwards.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/runtime/main_queue.h"
#include "platform/runtime/termination.h"
#include "platform/storage/user_defaults.h"

int main(int argc, char** argv) {
    using namespace mugzap;
    if (argc != 4) {
        std::fprintf(stderr, "usage: user_defaults_writer exit|soon|sigterm KEY VALUE\n");
        return 2;
    }
    MainQueue& queue = MainQueue::shared();  // this thread is the main thread
    const std::string mode = argv[1];
    bool terminated = false;
    if (mode == "sigterm") handleTerminationSignal([&terminated] { terminated = true; });
    standardUserDefaults().setInteger(argv[2], std::atoll(argv[3]));
    if (mode == "exit") return 0;
    if (mode == "soon") {
        const bool saved = queue.runUntil([] { return !standardUserDefaults().hasUnsavedChanges(); }, 60);
        ::_exit(saved ? 0 : 3);
    }
    if (mode == "sigterm") {
        std::printf("ready\n");
        std::fflush(stdout);
        return queue.runUntil([&terminated] { return terminated; }, 60) ? 0 : 3;
    }
    return 2;
}
