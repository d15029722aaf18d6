/*
 * Computes the overlay box's layout from a measured text size, and its on-screen centre and
 * rotation from orientation, screen and keyboard. ProgressOverlay runs on top of these. Show and
 * dismiss requests go through the injected Post function and move the phase through Hidden,
 * Showing, Visible, Dismissing and back to Hidden, each fade ended by a one-shot phase timer. A
 * picture replaces the spinner and arms a fade-out timer that calls dismissOverlay. The static
 * calls forward to one process-wide instance posting to the main queue.
 */
#include "ui/progress_overlay.h"

#include <cmath>
#include <numbers>

#include "platform/runtime/main_queue.h"
#include "platform/runtime/timers.h"

namespace mugzap {

ProgressOverlayLayout progressOverlayLayout(std::optional<Size> textSize) {
    ProgressOverlayLayout layout;
    float boxWidth = 100, boxHeight = 100;
    if (textSize) {
        const float w = textSize->width, h = textSize->height;
        boxHeight = h + 80;
        // Content is at least 100 wide; wider text is rounded up to an even width, 151 →
        // ceil(75.5) × 2 = 152, and the box adds 12 on each side.
        const float contentWidth = w > 100 ? std::ceil(w / 2) * 2 : 100;
        boxWidth = contentWidth + 24;
        // Only a box taller than 100 insets the label by 12 to the content width; text 19 high
        // makes a 99 box, so its label spans all of it from x 0.
        layout.labelFrame = boxHeight > 100 ? Rect(12, 66, contentWidth, h) : Rect(0, 66, boxWidth, h);
    }
    layout.boxSize = {boxWidth, boxHeight};
    layout.imageCenter = textSize ? Point{boxWidth / 2, 36} : Point{boxWidth / 2, boxHeight / 2};
    // The 0.5 offsets put the spinner on half-pixel centres: a 124 box gives x ceil(62) + 0.5 =
    // 62.5.
    layout.spinnerCenter = {std::ceil(boxWidth / 2) + 0.5f, textSize ? 40.5f : std::ceil(boxHeight / 2) + 0.5f};
    return layout;
}

ProgressOverlayPlacement progressOverlayPlacement(InterfaceOrientation orientation, Size screen, Size statusBar,
                                                  float keyboardHeight) {
    const bool landscape =
        orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
    // In landscape the sides swap and the status bar's thickness is read from its width.
    float W = screen.width, H = screen.height, sh = statusBar.height;
    if (landscape) {
        std::swap(W, H);
        sh = statusBar.width;
    }
    // The status bar height counts twice only when a keyboard is up: 480 + 2 × 20 − 216 = 304.
    const float active = H + (keyboardHeight > 0 ? 2 * sh : 0) - keyboardHeight;
    const float posY = std::floor(active * 0.45f), posX = W / 2;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (orientation) {
        // Landscape puts the vertical offset on the x axis, measured from the left for
        // LandscapeLeft and from the right for LandscapeRight.
        case InterfaceOrientation::LandscapeLeft: return {{posY, posX}, -pi / 2};
        case InterfaceOrientation::LandscapeRight: return {{H - posY, posX}, pi / 2};
        case InterfaceOrientation::PortraitUpsideDown: return {{posX, H - posY}, pi};
        case InterfaceOrientation::Portrait: break;
    }
    return {{posX, posY}, 0};
}

namespace {

// Without a host's fonts: a rough measure of the bold 16-point font, wrapping at the box's width.
Size roughMeasure(const std::string& text, Size maxSize) {
    const float advance = 9, lineHeight = 19;
    const float oneLine = advance * static_cast<float>(text.size());
    const float lines = std::ceil(oneLine / maxSize.width);
    return {std::min(oneLine, maxSize.width), std::min(std::max(lines, 1.0f) * lineHeight, maxSize.height)};
}

}  // namespace

ProgressOverlay& ProgressOverlay::sharedView() {
    // Made once, never destroyed, as process-wide services are.
    static ProgressOverlay* overlay = [] {
        // The timer source is also a function-local static, so the reference the overlay keeps
        // stays valid.
        static MainQueueTimerSource timers;
        return new ProgressOverlay([](std::function<void()> work) { MainQueue::shared().async(std::move(work)); },
                                   timers);
    }();
    return *overlay;
}

ProgressOverlay::ProgressOverlay(Post post, TimerSource& timers)
    : post_(std::move(post)), timers_(timers), measure_(roughMeasure) {}

ProgressOverlay::~ProgressOverlay() {
    // Both timer callbacks capture this, so they are invalidated before the overlay goes away.
    if (fadeOutTimer_) fadeOutTimer_->invalidate();
    if (phaseTimer_) phaseTimer_->invalidate();
}

void ProgressOverlay::show() { sharedView().showWithStatusMaskType(std::nullopt, ProgressOverlayMaskType::None); }
void ProgressOverlay::showWithStatus(const std::string& status) {
    sharedView().showWithStatusMaskType(status, ProgressOverlayMaskType::None);
}
void ProgressOverlay::showWithMaskType(ProgressOverlayMaskType maskType) {
    sharedView().showWithStatusMaskType(std::nullopt, maskType);
}
void ProgressOverlay::showWithStatus(const std::string& status, ProgressOverlayMaskType maskType) {
    sharedView().showWithStatusMaskType(status, maskType);
}
// The show and dismiss-with forms do the same thing: each shows a picture that dismisses itself
// after the delay.
void ProgressOverlay::showSuccessWithStatus(const std::string& status) { dismissWithSuccess(status); }
void ProgressOverlay::showErrorWithStatus(const std::string& status) { dismissWithError(status); }
void ProgressOverlay::showImage(const Image& image, const std::string& status) {
    sharedView().showPicture(Picture::Custom, image, status, kProgressOverlayPictureDuration);
}
void ProgressOverlay::dismissWithSuccess(const std::string& status, double delay) {
    sharedView().showPicture(Picture::Success, {}, status, delay);
}
void ProgressOverlay::dismissWithError(const std::string& status, double delay) {
    sharedView().showPicture(Picture::Error, {}, status, delay);
}
void ProgressOverlay::setStatus(const std::string& status) { sharedView().setStatusText(status); }
void ProgressOverlay::dismiss() { sharedView().dismissOverlay(); }
bool ProgressOverlay::isVisible() { return sharedView().visible(); }

void ProgressOverlay::showWithStatusMaskType(std::optional<std::string> status, ProgressOverlayMaskType maskType) {
    post_([this, status = std::move(status), maskType] {
        // Cancelling the fade-out timer drops a picture's pending dismissal, so the spinner stays
        // up.
        if (fadeOutTimer_) fadeOutTimer_->invalidate();
        fadeOutTimer_.reset();
        picture_ = Picture::None;
        customImage_ = {};
        maskType_ = maskType;
        status_ = status;
        relayout();
        spinning_ = true;
        // Repeated shows leave a fade-in or a visible box alone; from Dismissing the phase goes
        // back to Showing, and setPhase cancels the pending hide.
        if (phase_ != Phase::Visible && phase_ != Phase::Showing) setPhase(Phase::Showing);
        notify();
    });
}

void ProgressOverlay::showPicture(Picture picture, const Image& image, const std::string& status, double duration) {
    post_([this, picture, image, status, duration] {
        // A box still fading in also gets a show request, which leaves its phase as it is.
        if (phase_ != Phase::Visible) showWithStatusMaskType(std::nullopt, ProgressOverlayMaskType::None);
        // After the show above, in the order the calls were made.
        post_([this, picture, image, status, duration] {
            picture_ = picture;
            customImage_ = image;
            status_ = status;
            relayout();
            spinning_ = false;
            if (fadeOutTimer_) fadeOutTimer_->invalidate();
            // A later picture replaces this one-shot timer, so the countdown restarts from the
            // last call.
            fadeOutTimer_ = timers_.scheduledTimer(duration, false, [this] { dismissOverlay(); });
            notify();
        });
    });
}

void ProgressOverlay::setStatusText(const std::string& status) {
    // Unlike the show calls this is not posted: it changes state and notifies on the calling
    // thread.
    status_ = status;
    relayout();
    notify();
}

void ProgressOverlay::dismissOverlay() {
    post_([this] {
        // When Hidden or already fading out there is nothing to do, and no notification is sent.
        if (phase_ == Phase::Hidden || phase_ == Phase::Dismissing) return;
        setPhase(Phase::Dismissing);
        notify();
    });
}

void ProgressOverlay::setPhase(Phase phase) {
    phase_ = phase;
    // Only the latest transition's timer may fire; a stale one would end the new fade early.
    if (phaseTimer_) phaseTimer_->invalidate();
    phaseTimer_.reset();
    if (phase == Phase::Showing || phase == Phase::Dismissing) {
        phaseTimer_ = timers_.scheduledTimer(kProgressOverlayFadeDuration, false, [this] {
            if (phase_ == Phase::Showing) {
                phase_ = Phase::Visible;
            } else if (phase_ == Phase::Dismissing) {
                // Gone: the box and its contents are made again on the next show.
                phase_ = Phase::Hidden;
                status_.reset();
                picture_ = Picture::None;
                customImage_ = {};
                spinning_ = false;
                layout_ = {};
            }
            notify();
        });
    }
}

void ProgressOverlay::relayout() {
    // Text is measured within kProgressOverlayTextBox; without a status the layout is the plain
    // 100 square.
    layout_ = progressOverlayLayout(status_ ? std::optional<Size>(measure_(*status_, kProgressOverlayTextBox))
                                            : std::nullopt);
}

ProgressOverlayPlacement ProgressOverlay::placement() const {
    // Always upright with no status bar, so a keyboard only subtracts its height from the
    // screen's.
    return progressOverlayPlacement(InterfaceOrientation::Portrait, screen_, {0, 0}, keyboardHeight_);
}

void ProgressOverlay::setScreenSize(Size size) {
    screen_ = size;
    notify();
}

void ProgressOverlay::setKeyboardHeight(float height) {
    keyboardHeight_ = height;
    notify();
}

void ProgressOverlay::notify() const {
    if (changed_) changed_();
}

}  // namespace mugzap
