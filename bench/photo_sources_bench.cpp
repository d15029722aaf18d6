// The photo-source screens' own work: the friends' alphabetical sections (sorting
// and diacritic folding with ICU) and the name search over lists of friends, the
// grid's flow layout, and scrolling a long grid (only the cells in view are kept).
// Then one page of 27 photos read through the Graph client from the stand-in on loopback.
// Steadier figures on a shared machine:
//   taskset -c 1 mugzap_photo_sources_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "photo_sources/flow_layout.h"
#include "photo_sources/item_scroll_view.h"
#include "photo_sources/photo_source_rows.h"
#include "platform/runtime/main_queue.h"
#include "social/graph/kt_facebook.h"
#include "bench/graph_session.h"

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

}  // namespace

BENCHMARK_MAIN();
