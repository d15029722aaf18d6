#pragma once
// Draws the progress overlay above the screens: the mask, the dark box with
// its spinner or picture and the status text, fading and scaling as the
// overlay's phases say. It blocks touches only for the masks that do.

#include <gtkmm.h>

#include "ui/progress_overlay.h"

namespace mugzap {

class OverlayWidget : public Gtk::DrawingArea {
public:
    explicit OverlayWidget(ProgressOverlay& overlay);
    ~OverlayWidget() override;

    // How the overlay's texts measure in its font.
    static Size measureText(const std::string& text, Size maxSize);

private:
    void changed();
    void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);

    ProgressOverlay& overlay_;
    ProgressOverlay::Phase shownPhase_ = ProgressOverlay::Phase::Hidden;
    double phaseStart_ = 0;
};

}  // namespace mugzap
