// The maker SDK's shared identity and start-up: loading and saving the
// identity record, the DeviceUID over 100 full slots from a cold store, and
// start-up from initializeWithAppID to the gate's release against a stand-in
// backend beside one plain SDK request of the same size.
//   taskset -c 1 mugzap_identity_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/runtime/main_queue.h"
#include "platform/storage/keyed_archive.h"
#include "platform/storage/named_pasteboard.h"
#include "platform/storage/user_defaults.h"
#include "sdk/core/vlq_device.h"
#include "sdk/core/vlq_device_uid.h"
#include "sdk/core/vlq_networking.h"
#include "sdk/core/vlq_pasteboard.h"
#include "sdk/core/vlq_queue_manager.h"
#include "sdk/core/vlq_sdk.h"
#include "tests/support/stand_in_server.h"

namespace {

using namespace mugzap;

// main sets this once to a fresh mkdtemp folder before any benchmark runs. Every store and
// defaults file below lives under it and is removed along with it.
std::filesystem::path& folder() {
    static std::filesystem::path path;
    return path;
}

// Every pasteboard here gets the same folder and the same fixed device strings, so load, save and
// start-up all see one consistent device.
VLQPasteboard::Options options() { return {folder() / "velqor", "ThinkPad X13", "0A:1B:2C:3D:4E:5F"}; }

// A record as a device with the maker's apps has it: an IDID, a user, a few apps with dates.
VLQPasteboard& filledIdentity() {
    // Built once per process. The IDID, a 200-character token and four apps, each with a dated
    // info entry, give load and save a record with content in it.
    static VLQPasteboard identity = [] {
        VLQPasteboard made(options());
        made.setIDID("b7f1c0de");
        made.setUser(VLQUserObject::initWithFacebookToken(std::string(200, 'E'), "284461598273641"));
        for (const char* app : {"Mugzap", "Trade", "Booth", "Cards"}) {
            made.addAppWithID(app);
            made.addInfo({{"promotionGridLastShownDate", archiveDate(std::chrono::system_clock::now())}}, app);
        }
        return made;
    }();
    return identity;
}

void IdentityLoad(benchmark::State& state) {
    VLQPasteboard& identity = filledIdentity();
    for (auto _ : state) identity.loadValues();  // reads, checks the device, writes back
}
BENCHMARK(IdentityLoad)->Unit(benchmark::kMicrosecond);

void IdentitySave(benchmark::State& state) {
    VLQPasteboard& identity = filledIdentity();
    // Each save rewrites the same filled record. DoNotOptimize keeps the returned result alive so
    // the call is not dropped.
    for (auto _ : state) benchmark::DoNotOptimize(identity.saveValues());
}
BENCHMARK(IdentitySave)->Unit(benchmark::kMicrosecond);

void DeviceUIDOver100SlotsCold(benchmark::State& state) {
    const auto slots = folder() / "slots";
    {
        // The store is filled inside its own scope, so it is closed before timing starts and every
        // VLQDeviceUID then opens it cold.
        auto store = std::move(PasteboardStore::open(slots)).value();
        // Each of the kDeviceUIDSlotCount slots gets a 40-character UID: 'b' when slot % 3 is 0
        // and 'a' otherwise. Slot 0 gets 'b' and slots 1 and 2 get 'a', so the slots hold two
        // distinct values, with 'a' in most of them.
        for (int slot = 0; slot < kDeviceUIDSlotCount; ++slot) {
            auto board =
                std::move(store->pasteboardWithName(kDeviceUIDSlotPrefix + std::to_string(slot), true)).value();
            (void)board->setData(archivedDataWithRootObject({{"DeviceUID", std::string(40, slot % 3 ? 'a' : 'b')},
                                                             {"DeviceUID_guuid", "APP-" + std::to_string(slot)}}),
                                 kDeviceUIDPasteboardType);
        }
    }
    // round names a new defaults file for each iteration, so nothing an earlier iteration cached
    // can shorten the next one.
    int round = 0;
    for (auto _ : state) {
        // Opening the defaults is left out of the time. Only constructing VLQDeviceUID and reading
        // its value are measured.
        state.PauseTiming();
        auto defaults =
            std::move(UserDefaults::open(folder() / ("uid-" + std::to_string(round++) + ".sqlite"))).value();
        state.ResumeTiming();
        VLQDeviceUID uid(slots, *defaults);  // a new process: nothing cached, the store opened afresh
        benchmark::DoNotOptimize(uid.value());
    }
}
BENCHMARK(DeviceUIDOver100SlotsCold)->Unit(benchmark::kMicrosecond);

// Serves the single start-up route with a fixed reply. The server is created on first use and kept
// for the whole run.
test::StandInServer& backend() {
    static test::StandInServer server([](httplib::Server& routes) {
        routes.Post("/rest/v1/track/app_start", [](const auto&, auto& res) {
            res.set_content(R"({"idid": "b7f1c0de", "user_registered": false})", "application/json");
        });
    });
    return server;
}

// Defaults, identity, UID, device and networking are shared across iterations. Each iteration
// builds a new gate and SDK with timing paused, so the timed part runs from initializeWithAppID
// until the gate's callback fires.
void StartUpToGateRelease(benchmark::State& state) {
    auto defaults = std::move(UserDefaults::open(folder() / "startup.sqlite")).value();
    VLQPasteboard identity(options());
    VLQDeviceUID uid(folder() / "velqor", *defaults);
    (void)uid.value();
    const VLQDevice& device = VLQDevice::sharedInstance();
    VLQNetworking networking;
    MainQueue& queue = MainQueue::shared();
    for (auto _ : state) {
        state.PauseTiming();
        auto gate = VLQQueueManager::create();
        VLQSdk sdk(VLQContext{networking, identity, uid, device, *defaults, gate, backend().url("/rest/v1/")});
        state.ResumeTiming();
        bool released = false;
        sdk.core().initializeWithAppID("Mugzap", "3f9a1c7e5b2d4086a1e9c3b7d5f20a64", {});
        gate->waitForInitializationAndExecuteOnMainQueue([&](std::optional<Error>) { released = true; });
        // Runs the main queue until the gate's callback sets released, bounded by the limit of 10
        // passed to runUntil.
        queue.runUntil([&] { return released; }, 10);
    }
}
BENCHMARK(StartUpToGateRelease)->Unit(benchmark::kMicrosecond);

// The same request alone: what start-up adds beyond one loopback round trip.
void OneLoopbackRequest(benchmark::State& state) {
    VLQNetworking networking;
    MainQueue& queue = MainQueue::shared();
    for (auto _ : state) {
        bool done = false;
        auto request = VLQNetworkingRequest::requestWithURL(backend().url("/rest/v1/track/app_start?appid=Mugzap"),
                                                            std::string("POST"));
        // The fields include a 40-character device UID, the same length as the ones stored in the
        // slots.
        request->addParameters({{"idid", "b7f1c0de"}, {"device_uid", std::string(40, 'a')}, {"sdk_build", "101"}});
        request->setContentType("application/json");
        networking.fetchRequest(request, [&](const VLQBody&, const HTTPURLResponse*, const Error*) { done = true; });
        queue.runUntil([&] { return done; }, 10);
    }
}
BENCHMARK(OneLoopbackRequest)->Unit(benchmark::kMicrosecond);

}  // namespace

// The private folder must exist before any benchmark touches folder() or the cache. XDG_CACHE_HOME
// points the caches into that folder, so they end with the run.
int main(int argc, char** argv) {
    char path[] = "/tmp/mugzap-bench-XXXXXX";
    if (!mkdtemp(path)) return 1;
    folder() = path;
    setenv("XDG_CACHE_HOME", path, 1);
    // Creating the shared main queue before the benchmarks start keeps its setup out of every
    // timing.
    MainQueue::shared();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes every store, defaults file and cache written during the run.
    std::filesystem::remove_all(path);
    return 0;
}
