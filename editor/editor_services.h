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

namespace mugzap {

class AlertPresenter;
class Animator;
class AudioServices;
class MainQueue;
class UrlOpener;
class UsageAnalytics;
class UserDefaults;
class View;

struct EditorServices {
    MainQueue* mainQueue = nullptr;
    Animator* animator = nullptr;
    AlertPresenter* alerts = nullptr;
    UrlOpener* urls = nullptr;
    AudioServices* audio = nullptr;
    UserDefaults* defaults = nullptr;
    UsageAnalytics* analytics = nullptr;
    // The content area the editor is shown in.
    std::shared_ptr<View> window;
    // The whole window, its bar included, above everything: the flash of a bombing covers it.
    // Absent: the flash covers the content area.
    std::shared_ptr<View> windowOverlay;
    // Runs on the editor's worker thread.
    std::function<std::vector<DetectedFace>(const Image&)> detectFaces;
    // Sends the user to an app's store page.
    std::function<void(const std::string& itunesId)> switchToAppStoreWithItunesID;
    // Closes the editor, back to the screen that opened it.
    std::function<void()> dismiss;
    // Pushes the share screen for the rendered picture on the editor's navigation stack.
    std::function<void(Image imageToPost)> pushShareScreen;
    // The animated upgrade button of the title bar, calling the action when pressed; absent: no title button.
    std::function<std::shared_ptr<View>(std::function<void()> action)> makeUpgradeButton;
};

}  // namespace mugzap
