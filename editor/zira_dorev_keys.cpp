// Keys in the editor: the selected copy moves, grows, turns, mirrors and is
// deleted through the same operations the fingers use, so that it ends as a
// gesture would leave it.
#include <algorithm>
#include <numbers>

#include "editor/zira_dorev_view_controller.h"
#include "platform/views/keyboard_focus.h"

namespace mugzap {

namespace {

enum class CopyKey { None, Move, Grow, Shrink, TurnLeft, TurnRight, Mirror, Delete };

CopyKey copyKeyOf(const KeyPress& key) {
    switch (key.key) {
        case Key::Up:
        case Key::Down:
        case Key::Left:
        case Key::Right: return CopyKey::Move;
        case Key::Delete:
        case Key::Backspace: return CopyKey::Delete;
        default: break;
    }
    if (key.types("+") || key.types("=")) return CopyKey::Grow;
    if (key.types("-")) return CopyKey::Shrink;
    if (key.types("[")) return CopyKey::TurnLeft;
    if (key.types("]")) return CopyKey::TurnRight;
    if (key.types("m") || key.types("M")) return CopyKey::Mirror;
    return CopyKey::None;
}

}  // namespace

bool ZiraDorevViewController::handleKey(const KeyPress& key, const KeyTarget& target) {
    if (loading_ || closed_) return false;
    if (!instructionView_->isHidden()) {
        if (key.key != Key::Escape && key.key != Key::Enter && key.key != Key::Space) return false;
        touchedInstructions();
        return true;
    }
    if (key.types("?")) {
        pressedHelp();
        return true;
    }
    if (key.key == Key::Escape) {
        if (!isEditing()) return false;
        exitEditMode();
        return true;
    }
    if (key.key == Key::Tab) {
        if (!isEditing() || copies_.empty()) return false;
        const auto at = std::find_if(copies_.begin(), copies_.end(),
                                     [&](const PastedCopy& copy) { return copy.view == pickedImageView_; });
        const long index = at == copies_.end() ? -1 : at - copies_.begin();
        const long next = index + (key.shift ? -1 : 1);
        exitEditMode();
        // Past the last copy (or before the first) Tab goes on from it, leaving the copies be.
        if (next < 0 || next >= static_cast<long>(copies_.size())) return false;
        const auto& copy = copies_[static_cast<std::size_t>(next)].view;
        selectCopy(copy);
        if (target.keyboard) target.keyboard->focus(*copy);
        return true;
    }
    const CopyKey action = copyKeyOf(key);
    if (action == CopyKey::None) return false;
    // A focused copy that is not selected is selected first, as a tap on it would.
    for (const PastedCopy& copy : copies_)
        if (copy.view.get() == target.focused && (!isEditing() || copy.view != pickedImageView_)) {
            exitEditMode();
            selectCopy(copy.view);
        }
    if (!isEditing() || !pickedImageView_) return false;
    ImageView& copy = *pickedImageView_;
    const float step = key.shift ? kKeyMoveLongStep : kKeyMoveStep;
    const float turn = kKeyTurnStep * std::numbers::pi_v<float> / 180;
    switch (action) {
        case CopyKey::Move: {
            // A step of the screen, whatever the zoom: measured in the canvas as a drag is.
            const Point by = key.key == Key::Up     ? Point{0, -step}
                             : key.key == Key::Down ? Point{0, step}
                             : key.key == Key::Left ? Point{-step, 0}
                                                    : Point{step, 0};
            const Point a = subviewsHolder_->convertPointFromView({0, 0}, view_.get());
            const Point b = subviewsHolder_->convertPointFromView(by, view_.get());
            copy.setCenter({copy.center().x + b.x - a.x, copy.center().y + b.y - a.y});
            break;
        }
        case CopyKey::Grow: copy.setTransform(copy.transform().scaled(kKeyScaleStep, kKeyScaleStep)); break;
        case CopyKey::Shrink: copy.setTransform(copy.transform().scaled(1 / kKeyScaleStep, 1 / kKeyScaleStep)); break;
        case CopyKey::TurnLeft: copy.setTransform(copy.transform().rotated(-turn)); break;
        case CopyKey::TurnRight: copy.setTransform(copy.transform().rotated(turn)); break;
        case CopyKey::Mirror: flipZara(copy); break;
        case CopyKey::Delete: onDeleteBtnTap(); return true;
        case CopyKey::None: return false;
    }
    showOverlayWithFrame(copy.frame());
    return true;
}

}  // namespace mugzap
