#pragma once
// One frame as the on-screen host draws it: the whole window, as the animator
// presents it now, at the window's size and a pixel density, into a fresh bitmap.

#include "platform/graphics/context.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/animator.h"

namespace mugzap::bench {

inline Image drawWindowFrame(const View& window, const Animator& animator, Size size, int density) {
    const int pw = static_cast<int>(size.width) * density, ph = static_cast<int>(size.height) * density;
    BitmapContext context = BitmapContext::bitmapContext(pw, ph);
    context.translateCTM(0, static_cast<float>(ph));
    context.scaleCTM(1, -1);
    context.scaleCTM(static_cast<float>(density), static_cast<float>(density));
    window.renderPresentationInContext(context, animator, MainQueue::now());
    return context.makeImage();
}

}  // namespace mugzap::bench
