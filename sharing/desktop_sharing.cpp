/*
 * Builds the desktop share screen's services and pushes the screen. The constructor wires the
 * editor's context and queue, the overlay, the navigator, and this object's own picture folder,
 * mail and "open in" members into one ShareServices; each push makes a fresh screen from them.
 * Those members sit behind raw pointers in services_, so any screen made here relies on this
 * object outliving it.
 */
#include "sharing/desktop_sharing.h"

#include "platform/runtime/main_queue.h"

namespace mugzap {

namespace {
// Each job gets a detached thread of its own. The same function serves the picture folder and the
// screen's background work.
void onNewThread(std::function<void()> work) { detachNewThread(std::move(work)); }
}  // namespace

// The picture has to be set before viewDidLoad, because the thumbnail and the first layout read
// its size there.
std::shared_ptr<ShareViewController> makeShareScreen(const ShareServices& services, Image imageToPost) {
    auto screen = ShareViewController::init(services);
    screen->setImageToPost(std::move(imageToPost));
    screen->viewDidLoad();
    return screen;
}

DesktopSharing::DesktopSharing(const EditorServices& editor, ProgressOverlay& overlay, Navigator& navigator,
                               std::function<void()> userDidSignificantEvent, KTFacebook* facebook,
                               FacebookTokenHandOff handOff)
    : photos_(*editor.mainQueue, onNewThread), mail_(*editor.urls) {
    services_.context() = editor.context();
    services_.overlay = &overlay;
    services_.navigator = &navigator;
    services_.photoLibrary = &photos_;
    services_.mail = &mail_;
    services_.documents = &documents_;
    services_.background = onNewThread;
    services_.userDidSignificantEvent = std::move(userDidSignificantEvent);
    // With no Facebook client the login and post services stay empty, and the Facebook row fails
    // with its sign-in alert.
    if (facebook) connectFacebookClient(services_, *facebook, std::move(handOff));
}

void DesktopSharing::pushShareScreen(Image imageToPost) {
    auto screen = makeShareScreen(services_, std::move(imageToPost));
    // Only a weak handle is kept, so this object never keeps a popped screen alive.
    shown_ = screen;
    services_.navigator->pushScreen(screen->screen(), true);
}

}  // namespace mugzap
