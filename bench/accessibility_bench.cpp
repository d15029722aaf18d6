// What keeping a screen's accessible elements in sync costs each drawn frame, on
// a grid of 1,000 cells (the most elements a screen holds): listing and
// comparing them when nothing changed and when the grid scrolled (every frame
// moved), and on GTK (with a display) the child widgets' update and allocation.

#include <benchmark/benchmark.h>
#include <cmath>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "platform/gtk/scene_widget.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/accessible_diff.h"
#include "platform/views/animator.h"
#include "platform/views/view.h"

namespace mugzap {
namespace {

constexpr int kCells = 1000;

struct Grid {
    std::shared_ptr<View> root = View::make(Rect(0, 0, 320, 480));
    std::shared_ptr<View> content = View::make(Rect(0, 0, 320, 8000));
    Grid() {
        for (int i = 0; i < kCells; ++i) {
            auto cell = View::make(Rect(static_cast<float>(i % 4) * 80, static_cast<float>(i / 4) * 80, 75, 75));
            cell->setAccessibility(AccessibleRole::Cell, "Photo " + std::to_string(i + 1));
            content->addSubview(cell);
        }
        root->addSubview(content);
    }
    void scroll(float y) { content->setFrame(Rect(0, -y, 320, 8000)); }
};

void BM_ListAndCompareUnchanged(benchmark::State& state) {
    Grid grid;
    auto before = accessibleElements(*grid.root);
    for (auto _ : state) {
        auto now = accessibleElements(*grid.root);
        benchmark::DoNotOptimize(diffAccessibleElements(before, now).changed());
        before = std::move(now);
    }
}
BENCHMARK(BM_ListAndCompareUnchanged);

void BM_ListAndCompareScrolled(benchmark::State& state) {
    Grid grid;
    auto before = accessibleElements(*grid.root);
    float y = 0;
    for (auto _ : state) {
        grid.scroll(y = std::fmod(y + 1, 400.0f));  // within the first screens of cells
        auto now = accessibleElements(*grid.root);
        benchmark::DoNotOptimize(diffAccessibleElements(before, now).changed());
        before = std::move(now);
    }
}
BENCHMARK(BM_ListAndCompareScrolled);

// The whole host's work on a shown window: sync, then GTK's allocation of the moved widgets.
void BM_GtkSyncScrolled(benchmark::State& state) {
    if (!gtk_init_check()) {
        state.SkipWithError("no display");
        return;
    }
    Gtk::init_gtkmm_internals();
    Animator animator(MainQueue::shared());
    Grid grid;
    Gtk::Window window;
    auto* scene = Gtk::make_managed<SceneWidget>(animator);
    window.set_default_size(320, 480);
    window.set_child(*scene);
    scene->setRoot(grid.root);
    window.present();
    MainQueue::shared().runFor(0.3);
    float y = 0;
    for (auto _ : state) {
        grid.scroll(y = std::fmod(y + 1, 400.0f));  // within the first screens of cells
        scene->syncAccessibility();
        scene->size_allocate(Gdk::Rectangle(0, 0, 320, 480), -1);
    }
    window.destroy();
}
BENCHMARK(BM_GtkSyncScrolled);

}  // namespace
}  // namespace mugzap

BENCHMARK_MAIN();
