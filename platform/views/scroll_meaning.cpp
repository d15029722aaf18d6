/*
 * Shift wins over Ctrl and wheel, so a Shift+Ctrl wheel turns.
 */
#include "platform/views/scroll_meaning.h"

namespace mugzap {

ScrollMeaning scrollMeaning(bool wheel, bool shift, bool control) {
    if (shift) return ScrollMeaning::Turn;
    if (control || wheel) return ScrollMeaning::Pinch;
    return ScrollMeaning::Pan;
}

}  // namespace mugzap
