#pragma once
// The progress overlay: the one process-wide status box, a dark rounded box
// in the middle of the screen with a spinner or a picture and an optional
// text. Screens call the class operations; the overlay keeps the state, the
// box's layout and its fades, and an on-screen host draws what it says.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/views/interface_orientation.h"

namespace mugzap {

class ScheduledTimer;
class TimerSource;

enum class ProgressOverlayMaskType : int { None = 1, Clear = 2, Black = 3, Gradient = 4 };

// Where the parts of the box go, in the box's own space.
struct ProgressOverlayLayout {
    Size boxSize{100, 100};
    std::optional<Rect> labelFrame;  // none without a text
    Point imageCenter;
    Point spinnerCenter;
};

inline constexpr float kProgressOverlayFontSize = 16;
inline constexpr Size kProgressOverlayTextBox{200, 300};
inline constexpr double kProgressOverlayFadeDuration = 0.15;
inline constexpr double kProgressOverlayPictureDuration = 1.0;
inline constexpr float kProgressOverlayCornerRadius = 10;

// The layout for a text measured (in the bold 16-point font, within 200 × 300) at textSize; none: no text.
ProgressOverlayLayout progressOverlayLayout(std::optional<Size> textSize);

struct ProgressOverlayPlacement {
    Point center;     // in the screen's space
    float angle = 0;  // the box's turn, radians
};

// Where the box goes on a screen of the given size (portrait), with the
// status bar's size and the keyboard's height (0 without one).
ProgressOverlayPlacement progressOverlayPlacement(InterfaceOrientation orientation, Size screen, Size statusBar,
                                                  float keyboardHeight);

class ProgressOverlay {
public:
    enum class Phase { Hidden, Showing, Visible, Dismissing };
    enum class Picture { None, Success, Error, Custom };
    using Post = std::function<void(std::function<void()>)>;
    using MeasureText = std::function<Size(const std::string& text, Size maxSize)>;

    // The process-wide overlay on the main queue; made on first use.
    static ProgressOverlay& sharedView();

    // An overlay that carries out its operations through post and times its fades and pictures with timers.
    ProgressOverlay(Post post, TimerSource& timers);
    ~ProgressOverlay();
    ProgressOverlay(const ProgressOverlay&) = delete;
    ProgressOverlay& operator=(const ProgressOverlay&) = delete;

    // Class operations, on the shared overlay.
    static void show();
    static void showWithStatus(const std::string& status);
    static void showWithMaskType(ProgressOverlayMaskType maskType);
    static void showWithStatus(const std::string& status, ProgressOverlayMaskType maskType);
    static void showSuccessWithStatus(const std::string& status);
    static void showErrorWithStatus(const std::string& status);
    static void showImage(const Image& image, const std::string& status);
    static void dismissWithSuccess(const std::string& status, double delay = kProgressOverlayPictureDuration);
    static void dismissWithError(const std::string& status, double delay = kProgressOverlayPictureDuration);
    static void setStatus(const std::string& status);
    static void dismiss();
    static bool isVisible();

    // The same on this instance.
    void showWithStatusMaskType(std::optional<std::string> status, ProgressOverlayMaskType maskType);
    void showPicture(Picture picture, const Image& image, const std::string& status, double duration);
    void setStatusText(const std::string& status);
    void dismissOverlay();
    // Visible means fully faded in.
    bool visible() const { return phase_ == Phase::Visible; }

    // What an on-screen host draws.
    Phase phase() const { return phase_; }
    bool hasBox() const { return phase_ != Phase::Hidden; }
    const std::optional<std::string>& status() const { return status_; }
    const ProgressOverlayLayout& layout() const { return layout_; }
    bool isSpinning() const { return spinning_; }
    Picture picture() const { return picture_; }
    const Image& customPicture() const { return customImage_; }
    ProgressOverlayMaskType maskType() const { return maskType_; }
    // Whether touches to the screens below are blocked.
    bool blocksTouches() const { return hasBox() && maskType_ != ProgressOverlayMaskType::None; }
    ProgressOverlayPlacement placement() const;

    // The host's facts: how texts measure, the screen, the keyboard.
    void setMeasureText(MeasureText measure) { measure_ = std::move(measure); }
    void setScreenSize(Size size);
    void setKeyboardHeight(float height);
    // Called on the main thread after every change a host must show.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void relayout();
    void setPhase(Phase phase);
    void notify() const;

    Post post_;
    TimerSource& timers_;
    MeasureText measure_;
    std::function<void()> changed_;
    Phase phase_ = Phase::Hidden;
    std::optional<std::string> status_;
    ProgressOverlayLayout layout_;
    bool spinning_ = false;
    Picture picture_ = Picture::None;
    Image customImage_;
    ProgressOverlayMaskType maskType_ = ProgressOverlayMaskType::None;
    Size screen_{320, 480};
    float keyboardHeight_ = 0;
    std::shared_ptr<ScheduledTimer> fadeOutTimer_;
    std::shared_ptr<ScheduledTimer> phaseTimer_;
};

}  // namespace mugzap
