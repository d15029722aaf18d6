// The photo-source screens' own work: the friends' alphabetical sections (sorting
// and diacritic folding with ICU) and the name search over lists of friends, the
// grid's flow layout, and scrolling a long grid (only the cells in view are kept).
// Then, against the Graph stand-in on loopback: one page of 27 photos read through
// the Graph client, the thumbnails of such a page downloaded (and decoded) cold and
// answered from the response cache, and whole frames of the grid screen scrolling
// through an album of 1,000 photos whose thumbnails are cached.
// Steadier figures on a shared machine:
//   taskset -c 1 mugzap_photo_sources_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/headless_host.h"
#include "photo_sources/fb_image_cell.h"
#include "photo_sources/flow_layout.h"
#include "photo_sources/grid_view_controller.h"
#include "photo_sources/item_scroll_view.h"
#include "photo_sources/photo_source_rows.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/timers.h"
#include "platform/url_loading/url_cache.h"
#include "social/graph/kt_facebook.h"
#include "social/graph/kt_image_loader.h"
#include "ui/progress_overlay.h"
#include "bench/graph_session.h"
#include "bench/frame_times.h"
#include "bench/window_frame.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace mugzap;

// Names as a friends list has them: accents, lower-case and digit starts, other scripts.
std::vector<PhotoSourceRow> friendsList(std::size_t count) {
    static const char* first[] = {"Ágnes", "zoë",  "Émile", "4ndrea", "Łukasz", "Bob",   "chloé", "Ødegaard",
                                  "Anna",  "Joan", "Ñuño",  "Ωmega",  "Danny",  "Maria", "Yusuf", "Kateřina"};
    static const char* last[] = {"Kovács", "Brontë", "Zola", "Rossi", "Nowak", "Smith", "Durand", "Hann"};
    std::vector<PhotoSourceRow> rows;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({std::string(first[(i * 7) % 16]) + " " + last[(i * 3) % 8] + " " + std::to_string(i),
                        std::to_string(200000 + i), "https://graph.example/" + std::to_string(i) + "/picture"});
    return rows;
}

void BM_FriendSections(benchmark::State& state) {
    const auto list = friendsList(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto friends = list;
        benchmark::DoNotOptimize(friendSections(friends));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FriendSections)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_SearchNames(benchmark::State& state) {
    const auto list = friendsList(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& row : list) found += nameMatchesSearch(row.name, "ann");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchNames)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FlowLayout(benchmark::State& state) {
    FlowLayout layout;
    layout.footerReferenceSize = {320, 80};
    for (auto _ : state) benchmark::DoNotOptimize(layoutFlow(layout, 360, static_cast<std::size_t>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlowLayout)->Arg(27)->Arg(270)->Arg(2700)->Unit(benchmark::kMicrosecond);

// One scroll step of a grid of N photos: the cells that leave the view are handed to those that come in.
void BM_GridScrollStep(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    auto grid = ItemScrollView::make(Rect(0, 0, 360, 593));
    grid->setCellForItem([](std::size_t, std::shared_ptr<View> reusable) {
        return reusable ? reusable : View::make(Rect(0, 0, 75, 75));
    });
    const FlowLayoutResult laid = layoutFlow(FlowLayout{}, 360, count);
    grid->setItemFrames(laid.items, laid.contentSize);
    const float range = laid.contentSize.height - 593;
    float y = 0;
    for (auto _ : state) {
        y += 37;
        if (y > range) y = 0;
        grid->setContentOffset({0, y});
    }
    state.counters["cells"] = static_cast<double>(grid->indexesForVisibleItems().size());
}
BENCHMARK(BM_GridScrollStep)->Arg(27)->Arg(270)->Arg(2700)->Unit(benchmark::kMicrosecond);

using bench::session;
using bench::standIn;

// A page as the grid asks for it, through the client's queue and back on the main queue.
void BM_GridPageRoundTrip(benchmark::State& state) {
    KTFacebook& facebook = session();
    KTFacebookRequest request("/album-100/photos");
    request.addParameter("fields", nlohmann::json::array({"id", "picture", "source", "name"}));
    request.addParameter("limit", std::string("27"));
    request.addParameter("offset", std::string("27"));
    for (auto _ : state) {
        std::size_t photos = 0;
        bool done = false;
        facebook.fetchRequest(
            request,
            [&](const nlohmann::json& reply) {
                photos = reply["data"].size();
                done = true;
            },
            [&](const Error&) { done = true; });
        MainQueue::shared().runUntil([&] { return done; }, 30);
        if (photos != 27) state.SkipWithError("the page did not arrive");
    }
}
BENCHMARK(BM_GridPageRoundTrip)->Unit(benchmark::kMillisecond);

// A response cache of the benchmark's own. The loader's look-ups run on threads that may
// outlast the benchmark's static objects: the cache they read is never destroyed.
URLCache& benchCache() {
    static const test::TemporaryDirectory folder;
    static URLCache* cache = new URLCache(folder.path() / "responses.sqlite", 64 * 1024 * 1024);
    return *cache;
}

KTImageLoader& benchLoader() {
    static KTImageLoader* loader = new KTImageLoader(benchCache());
    return *loader;
}

// The thumbnail URLs of the first page of an album, as the grid gets them.
std::vector<std::string> pageThumbnails(const std::string& album) {
    KTFacebookRequest request("/" + album + "/photos");
    request.addParameter("fields", nlohmann::json::array({"id", "picture", "source", "name"}));
    request.addParameter("limit", std::string("27"));
    request.addParameter("offset", std::string("0"));
    std::vector<std::string> urls;
    bool done = false;
    session().fetchRequest(
        request,
        [&](const nlohmann::json& reply) {
            for (const auto& photo : reply["data"]) urls.push_back(photo["picture"].get<std::string>());
            done = true;
        },
        [&](const Error&) { done = true; });
    MainQueue::shared().runUntil([&] { return done; }, 30);
    return urls;
}

// Asks the loader for every URL and waits for the answers: how many came back as
// images, and how many of those from the cache.
std::pair<std::size_t, std::size_t> loadAll(KTImageLoader& loader, const std::vector<std::string>& urls) {
    std::size_t answered = 0, images = 0, cached = 0;
    for (const std::string& url : urls)
        loader.getImageAtURL(url, [&](const std::optional<Error>&, const std::optional<Image>& image,
                                      const std::string&, bool fromCache) {
            ++answered;
            if (image) ++images, cached += fromCache;
        });
    MainQueue::shared().runUntil([&] { return answered == urls.size(); }, 120);
    return {images, cached};
}

// The thumbnails of one page of 27: downloaded over HTTP one at a time and decoded
// (cold, the cache emptied first), or read back and decoded from the response cache.
void BM_ThumbnailPage(benchmark::State& state) {
    const bool cold = state.range(0) == 0;
    static const std::vector<std::string> urls = pageThumbnails("album-100");
    if (urls.size() != 27) {
        state.SkipWithError("the page did not arrive");
        return;
    }
    KTImageLoader& loader = benchLoader();
    if (!cold) loadAll(loader, urls);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            benchCache().removeAllCachedResponses();
            state.ResumeTiming();
        }
        const auto [images, cached] = loadAll(loader, urls);
        if (images != urls.size() || cached != (cold ? 0 : urls.size()))
            state.SkipWithError("a thumbnail was missing or came from the wrong place");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(urls.size()));
    state.SetLabel(cold ? "cold, per page of 27" : "cached, per page of 27");
}
BENCHMARK(BM_ThumbnailPage)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The phone's window, the grid screen filling it.
constexpr Size kPhoneWindow{360, 640};
constexpr std::size_t kLongAlbum = 1000;
constexpr int kScrollFrames = 300;
constexpr float kScrollStep = 37;  // points a frame: a brisk flick at 60 frames a second
constexpr double kFrameInterval = 1.0 / 60;

// The grid screen over the long album, every page read and every thumbnail in the cache.
struct LongAlbumGrid {
    MainQueue& queue = MainQueue::shared();
    HeadlessHost host{queue, kPhoneWindow};
    RecordingNavigator navigator{kPhoneWindow};
    ManualTimerSource timers;
    ProgressOverlay overlay{[](std::function<void()> work) { work(); }, timers};
    std::shared_ptr<GridViewController> grid;

    LongAlbumGrid() {
        PhotoSourceServices services;
        services.context() = host.screenContext();
        services.navigator = &navigator;
        services.overlay = &overlay;
        services.facebook = &session();
        services.imageLoader = &benchLoader();
        grid = GridViewController::init(services, {});
        grid->setAlbumID("album-1000");
        grid->viewDidLoad();
        // Every page, as pulling past the end would ask for them.
        for (std::size_t had = 0;;) {
            if (!queue.runUntil([&] { return grid->imageThumbURLs().size() > had || grid->isAtEndOfImages(); }, 30))
                std::abort();
            if (grid->isAtEndOfImages()) break;
            had = grid->imageThumbURLs().size();
            grid->loadImages();
        }
        if (grid->imageThumbURLs().size() != kLongAlbum) std::abort();
        if (loadAll(benchLoader(), grid->imageThumbURLs()).first != kLongAlbum) std::abort();
        settle();
    }
    // Answers delivered, fades over.
    void settle() { queue.runFor(0.5); }
    const View& window() const { return *grid->view()->superview(); }
};

// A frame of scrolling the grid: the step's layout (cells leaving the view handed to those
// coming in, each asking the loader for its thumbnail) and the whole window drawn at the
// window's size and a pixel density into a fresh bitmap. Between frames the main queue runs
// for the rest of a 60 Hz frame, so the cached thumbnails arrive and fade in as on screen.
// Every frame is timed on its own, by the wall clock and by this thread's CPU clock (the
// machine is shared: the CPU time says what the frame itself costs).
void BM_GridScrollFrame(benchmark::State& state) {
    static LongAlbumGrid scene;
    const int density = static_cast<int>(state.range(0));
    ItemScrollView& collection = *scene.grid->collectionView();
    // The screen as it shows before the finger moves: its first frame made what it keeps.
    collection.setContentOffset({0, 0});
    scene.settle();
    bench::drawWindowFrame(scene.window(), scene.host.animator(), kPhoneWindow, density);
    const float range = collection.contentSize().height - collection.bounds().height();
    bench::FrameTimes times;
    std::size_t cells = 0;
    float y = 0;
    for (auto _ : state) {
        times.start();
        y = y + kScrollStep > range ? 0 : y + kScrollStep;
        collection.setContentOffset({0, y});
        Image frame = bench::drawWindowFrame(scene.window(), scene.host.animator(), kPhoneWindow, density);
        benchmark::DoNotOptimize(frame.bitmap().row(0));
        const double spent = times.stop();
        cells = std::max(cells, collection.indexesForVisibleItems().size() + collection.reusableCellCount());
        state.PauseTiming();
        scene.queue.runFor(std::max(0.0, kFrameInterval - spent));
        state.ResumeTiming();
    }
    times.report(state);
    // Cells alive, in view and kept for reuse, at the most: bounded by the view, not the album.
    state.counters["cells"] = static_cast<double>(cells);
    state.SetLabel(std::to_string(kLongAlbum) + " photos, " +
                   std::to_string(static_cast<int>(kPhoneWindow.width) * density) + "x" +
                   std::to_string(static_cast<int>(kPhoneWindow.height) * density) + " pixels");
}
BENCHMARK(BM_GridScrollFrame)
    ->ArgName("density")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(kScrollFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
