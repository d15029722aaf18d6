// One frame of pulling the promotion drawer up over the home screen, as the
// on-screen host makes it: the pan step moves the drawer, then the whole
// window (the shipped grid's icons, its featured app and background showing)
// is drawn at the window's size and pixel density into a fresh bitmap.
// Besides Google Benchmark's mean, every frame is timed on its own (wall and
// this thread's CPU clock) for the median and the worst; the machine is
// shared, so the CPU time says what the frame itself costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/headless_host.h"
#include "platform/graphics/context.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/gesture_dispatch.h"
#include "bench/frame_times.h"
#include "bench/window_frame.h"
#include "promotions/vlq_promotion_grid_view_controller.h"
#include "sdk/promotions/vlq_promotion_bundle.h"
#include "sdk/promotions/vlq_promotion_grid.h"

namespace {

using namespace mugzap;

// The content area of the phone-shaped desktop window.
constexpr Size kWindow{360, 596};

struct DraggedDrawer {
    MainQueue& queue = MainQueue::shared();
    HeadlessHost host{queue, kWindow};
    std::shared_ptr<VLQPromotionGridViewController> drawer;
    GestureDispatcher touches;
    Point handle;

    DraggedDrawer() {
        const std::filesystem::path bundle = MUGZAP_PRELOADED_GRID;
        auto promotion = vlqReadBundlePromotion(bundle, kVLQBundlePassword);
        if (!promotion) std::abort();
        VLQPromotionImages images;
        images.cacheFolder = std::filesystem::temp_directory_path() / "mugzap-promotion-bench";
        auto grid = VLQPromotionGrid::initWithDictionary(promotion.value(), images);
        grid->setPreloaded(true);
        grid->setPreloadedFromApp(true);
        grid->setBundlePath(bundle.string());
        // The home screen's background under the drawer.
        auto home = View::make(host.window()->bounds());
        home->setBackgroundColor(Color{1.0f, 0.96f, 0.9f, 1});
        host.window()->addSubview(home);
        VLQPromotionViewServices services;
        services.context() = host.screenContext();
        services.loadImage = vlqImageLoader();
        drawer = VLQPromotionGridViewController::make(grid, host.window(), false, true, {}, services);
        drawer->addToViewControllerWithCompletion({}, false);
        if (!queue.runUntil([&] { return drawer->view()->isUserInteractionEnabled(); }, 10)) std::abort();
        touches.setRoot(host.window());
        handle = {100, kWindow.height - 15};
        if (!touches.panBegan(handle)) std::abort();
    }
};

void BM_DrawerDragFrame(benchmark::State& state) {
    static DraggedDrawer scene;
    const int density = static_cast<int>(state.range(0));
    const int pw = static_cast<int>(kWindow.width) * density, ph = static_cast<int>(kWindow.height) * density;
    bench::FrameTimes times;
    float lift = 0;
    for (auto _ : state) {
        times.start();
        // Up and down over most of the screen, so the whole grid passes.
        lift = lift >= 500 ? 20 : lift + 7;
        scene.touches.panChanged({scene.handle.x, scene.handle.y - lift}, {0, -lift});
        Image frame = bench::drawWindowFrame(*scene.host.window(), scene.host.animator(), kWindow, density);
        benchmark::DoNotOptimize(frame.bitmap().row(0));
        times.stop();
    }
    times.report(state);
    state.SetLabel(std::to_string(pw) + "x" + std::to_string(ph) + " pixels");
}
BENCHMARK(BM_DrawerDragFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
