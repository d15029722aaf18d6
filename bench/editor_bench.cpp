// One frame of dragging a pasted face on the bundled 1024 × 683 sample, as
// the on-screen host makes it: the pan step reaches the editor (the copy and
// its outline move), then the whole screen is drawn at the window's size
// and pixel density into a fresh bitmap and copied out for the toolkit.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/headless_host.h"
#include "app/photo_fit.h"
#include "editor/zira_dorev_view_controller.h"
#include "platform/graphics/context.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/gesture_dispatch.h"
#include "bench/window_frame.h"

namespace {

using namespace mugzap;

// The content area of the phone-shaped desktop window.
constexpr Size kWindow{360, 593};

struct DraggingEditor {
    MainQueue& queue = MainQueue::shared();
    HeadlessHost host{queue, kWindow};
    std::shared_ptr<ZiraDorevViewController> editor;
    GestureDispatcher touches;
    Point grip;

    DraggingEditor() {
        auto photo = readPhotoForEditing(MUGZAP_ASSETS "/sample.jpg");
        if (!photo) std::abort();
        EditorServices services;
        services.context() = host.screenContext();
        services.window = host.window();
        // Two faces where the sample's people are; the detector's frame has its origin bottom-left.
        services.detectFaces = [](const Image&) {
            return std::vector<DetectedFace>{{Rect(180, 300, 110, 110), Point{210, 365}, Point{260, 365}},
                                             {Rect(700, 320, 110, 110), Point{730, 385}, Point{780, 385}}};
        };
        editor = ZiraDorevViewController::initWithImage(photo.value(), services);
        editor->viewDidLoad();
        host.window()->addSubview(editor->view());
        if (!queue.runUntil([&] { return !editor->isLoading(); }, 30)) std::abort();
        queue.runFor(ZiraDorevViewController::kBombingDuration + 1.0);
        touches.setRoot(host.window());
        grip = editor->subviewsHolder().convertPointToView(editor->pastedCopies().at(0)->center(), nullptr);
        touches.tap(grip, 1);
        touches.flushPendingTap();
        if (!editor->isEditing() || !touches.panBegan(grip)) std::abort();
    }
};

void BM_DragFrame(benchmark::State& state) {
    static DraggingEditor scene;
    const int density = static_cast<int>(state.range(0));
    const int pw = static_cast<int>(kWindow.width) * density, ph = static_cast<int>(kWindow.height) * density;
    float step = 0;
    for (auto _ : state) {
        step = step >= 40 ? 0 : step + 1;
        scene.touches.panChanged({scene.grip.x + step, scene.grip.y}, {step, step / 2});
        Image frame = bench::drawWindowFrame(*scene.host.window(), scene.host.animator(), kWindow, density);
        benchmark::DoNotOptimize(frame.bitmap().row(0));
    }
    state.SetLabel(std::to_string(pw) + "x" + std::to_string(ph) + " pixels");
}
BENCHMARK(BM_DragFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
