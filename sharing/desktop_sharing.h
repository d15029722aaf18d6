#pragma once
// The share screen as the desktop application makes it: the editor's
// services plus the pictures folder, the mail client and "open in", and the
// push onto the navigation stack.

#include <memory>

#include "editor/editor_services.h"
#include "platform/host/document_interaction.h"
#include "platform/host/mail_composer.h"
#include "platform/host/photo_library.h"
#include "sharing/facebook_sharing.h"
#include "sharing/share_view_controller.h"

namespace mugzap {

// A share screen for the picture, its view loaded.
std::shared_ptr<ShareViewController> makeShareScreen(const ShareServices& services, Image imageToPost);

class DesktopSharing {
public:
    // facebook, when given, backs the Facebook row and outlives this object.
    DesktopSharing(const EditorServices& editor, ProgressOverlay& overlay, Navigator& navigator,
                   std::function<void()> userDidSignificantEvent, KTFacebook* facebook = nullptr,
                   FacebookTokenHandOff handOff = {});

    // Makes the share screen for the rendered picture and pushes it, animated.
    void pushShareScreen(Image imageToPost);
    // The share screen last pushed, while it is still shown.
    std::shared_ptr<ShareViewController> shownScreen() const { return shown_.lock(); }
    // The Twitter row's accounts and signed requests, and the host's tweet sheet.
    void useTwitter(TwitterUtilServices twitter, std::function<void(std::shared_ptr<TweetSheet>)> presentTweetSheet) {
        services_.twitter = std::move(twitter);
        services_.presentTweetSheet = std::move(presentTweetSheet);
    }
    // Told of each picture saved into the pictures folder, with its file.
    void setPictureSavedHandler(std::function<void(const std::filesystem::path&)> saved) {
        photos_.setSavedHandler(std::move(saved));
    }

private:
    FolderPhotoLibrary photos_;
    XdgEmailComposer mail_;
    DesktopDocumentInteraction documents_;
    ShareServices services_;
    std::weak_ptr<ShareViewController> shown_;
};

}  // namespace mugzap
