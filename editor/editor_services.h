#pragma once
// What the face editor needs from the platform and the rest of the
// application, handed in by whoever presents it (the home screen, the
// command-line tool, a test).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/faces/face_detection.h"
#include "platform/graphics/image.h"
#include "ui/screen_context.h"

namespace mugzap {

class View;

struct EditorServices : ScreenContext {
    // The content area the editor is shown in.
    std::shared_ptr<View> window;
    // The whole window, its bar included, above everything: the flash of a bombing covers it.
    // Absent: the flash covers the content area.
    std::shared_ptr<View> windowOverlay;
    // Pasted copies matched to the faces they cover (colour, brightness and a
    // seamless edge) rather than pasted as they are.
    bool blendCopies = false;
    // Runs on the editor's worker thread.
    std::function<std::vector<DetectedFace>(const Image&)> detectFaces;
    // Starts the editor's worker; absent: a detached thread. A host that must not end while
    // the worker still runs (the command line, before it exits) keeps and joins the thread.
    std::function<void(std::function<void()> work)> startWorker;
    // Closes the editor, back to the screen that opened it.
    std::function<void()> dismiss;
    // Pushes the share screen for the rendered picture on the editor's navigation stack.
    std::function<void(Image imageToPost)> pushShareScreen;
    // Whether the device is worked with a pointer and no touch screen: the instructions then also
    // give the mouse's forms of the gestures. Absent: a touch screen.
    std::function<bool()> pointerOnly;
    // The animated upgrade button of the title bar, calling the action when pressed; absent: no title button.
    std::function<std::shared_ptr<View>(std::function<void()> action)> makeUpgradeButton;
};

}  // namespace mugzap
