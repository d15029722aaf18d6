#pragma once
// Drives the whole application from a script of steps, as a user would:
// taps and drags go through the top screen's gesture dispatcher, bar buttons
// are clicked, and the driver waits for screens, bombings and alerts, saves
// snapshots and checks for files. Each step is a line such as
//
//     open PHOTO | wait-home | wait-bombing [FLASH.png] | wait-alert | tap X,Y
//     drag X,Y DX,DY | bar-button TITLE | close-modal | dismiss-alerts TAG | wait SECONDS
//     expect-bar-inactive-while-loading
//     watch-overlay PATH | expect-window TITLE | snapshot PATH | expect-file GLOB | quit
//     launch-second PROGRAM URL | run-beside PROGRAM [ARG...] | expect-facebook-session
//     drop FILE | paste-file FILE | paste-data FILE TYPE | expect-screens N
//     close-window | close-other-window | answer-alert LABEL | action NAME | expect-default-size W,H
//     expect-appearance light|dark | expect-min-width W | expect-toast TEXT
//     decoration-layout LAYOUT | expect-table-within W | expect-bar-hit-areas | tap-bar-item-corner N
//     tap-label TEXT | web-script JAVASCRIPT | expect-graph-post PATH | expect-tweet
//     expect-blended on|off | snapshot-main-menu PATH
//     expect-fit W,H | expect-touchpad-pans X,Y
//     wait-promotion bouncing|handle|open|interstitial
//     key KEY | type TEXT | tab-to NAME | expect-focus NAME | note-focus | expect-focus-moved DX,DY
//
// (coordinates in the top screen's root view space). A step that does not
// come about within the timeout fails the run.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/mugzap_application.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"

namespace mugzap {
class SceneWidget;
}

namespace mugzap::test {

class OfflineStandIns;

struct ScriptStep {
    std::string name;
    std::vector<std::string> args;
    std::string text;  // as written, for messages
};

// The steps of a script (one a line or one an argument; blank lines and # comments skipped);
// the error when a step is unknown or lacks arguments.
std::variant<std::vector<ScriptStep>, std::string> parseScript(const std::vector<std::string>& lines);

class ScriptDriver {
public:
    ScriptDriver(MugzapApplication& app, std::vector<ScriptStep> script, double stepTimeout);
    // Starts the script; call once the application has launched.
    void start();
    // The stand-ins the expect-graph-post and expect-tweet steps look at.
    void setStandIns(const OfflineStandIns* standIns) { standIns_ = standIns; }
    // 0 when every step came about, else 1.
    int status() const { return status_; }

    // One step: started once; the returned poll is asked every tick until it says the step is done.
    using Poll = std::function<bool()>;
    using Start = std::function<Poll(ScriptDriver&, const std::vector<std::string>& args)>;
    struct StepKind {
        std::size_t arguments;
        Start start;
    };
    static const std::map<std::string, StepKind>& stepKinds();

private:
    bool tick();
    void fail(const std::string& reason);
    // Starts a program beside the application; the poll says once it ended, failing the run when it failed.
    Poll runBeside(const std::vector<std::string>& argv, const std::string& what);
    void finish(int status);

    // What the steps look at and act on.
    bool homeShown() const;
    bool firstBombingShown();
    // Whether the home screen's promotion is in the state of a wait-promotion step.
    bool promotionIn(const std::string& state) const;
    SceneWidget* topScene() const;
    Gtk::Window* newestOtherWindow() const;
    static Point parsePoint(const std::string& text);
    // Fails unless picture is the shown share screen's picture with its watermark (within
    // tolerance, the mean difference of a channel, for a lossy copy).
    void expectWatermarkedShare(const Image& picture, double tolerance);

    MugzapApplication& app_;
    const OfflineStandIns* standIns_ = nullptr;
    std::vector<ScriptStep> script_;
    double stepTimeout_;
    std::size_t next_ = 0;
    Poll current_;
    double stepStartedAt_ = 0;
    std::vector<Poll> watchers_;  // background watches, dropped once they say they are done
    int alertsPresented_ = 0;
    std::optional<Point> notedFocus_;  // where note-focus found the focused control
    bool done_ = false;
    int status_ = 0;
};

}  // namespace mugzap::test
