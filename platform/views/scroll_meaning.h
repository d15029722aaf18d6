#pragma once
// What a host's scroll event means on a view tree. A mouse wheel's notches
// zoom, as a pinch; a touchpad's two-finger scroll (or a smooth wheel's
// surface distances) pans, as a drag. With Shift either turns, with Ctrl
// either pinches.

namespace mugzap {

enum class ScrollMeaning { Pinch, Turn, Pan };

// wheel: the event counts a wheel's notches rather than distances on a surface.
ScrollMeaning scrollMeaning(bool wheel, bool shift, bool control);

}  // namespace mugzap
