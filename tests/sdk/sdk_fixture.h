/*
 * Builds a complete SDK for each test from fixed parts: a preferences store and pasteboard folder
 * inside a per-test temporary directory, a device with fixed facts, and a fresh networking client
 * and queue gate, all aimed at the local backend. The constructor builds it once. makeSdk can
 * rebuild it against another address or after the environment changes, and it reuses the same
 * folder so stored values carry over. Outcome collects the one result of a completion handler, and
 * tests wait for that result with run.
 */
#pragma once
// An SDK of its own for each test: its HTTP client, user defaults, shared
// pasteboards in a temporary folder, a fixed device, and the stand-in backend.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/runtime/main_queue.h"
#include "platform/storage/user_defaults.h"
#include "sdk/core/vlq_device.h"
#include "sdk/core/vlq_device_uid.h"
#include "sdk/core/vlq_networking.h"
#include "sdk/core/vlq_pasteboard.h"
#include "sdk/core/vlq_queue_manager.h"
#include "sdk/core/vlq_sdk.h"
#include "tests/sdk/velqor_backend.h"
#include "tests/support/temporary_directory.h"

namespace mugzap::test {

// Fixed facts, so tests can compare headers and bodies exactly; for example, kernel release and OS
// version appear together as api=6.1.0-18-amd64/12.
inline DeviceFacts testDeviceFacts() {
    DeviceFacts facts;
    facts.productName = "ThinkPad X13";
    facts.chassis = "laptop";
    facts.systemVendor = "LENOVO";
    facts.osVersion = "12";
    facts.kernelRelease = "6.1.0-18-amd64";
    facts.deviceName = "desk";
    facts.macAddress = "0A:1B:2C:3D:4E:5F";
    facts.screen = ScreenFacts{2, 2560, 1600};
    facts.localeIdentifier = "de_DE";
    facts.languageCode = "de";
    return facts;
}

// Records the one call a completion handler gets.
struct Outcome {
    bool called = false;
    std::optional<Error> error;
    // The lambda keeps a pointer to this Outcome, so the Outcome must outlive every call of the
    // handler.
    std::function<void(std::optional<Error>)> handler() {
        return [this](std::optional<Error> e) {
            EXPECT_FALSE(called) << "a second call";
            EXPECT_TRUE(MainQueue::shared().isMainThread());
            called = true;
            error = std::move(e);
        };
    }
    int code() const { return error ? error->code : 0; }
};

class SdkTest : public ::testing::Test {
protected:
    SdkTest() { makeSdk(backend.baseURL()); }

    // Releases the SDK before the parts it references, and the device UID before the defaults it
    // was built on. It then reopens the same files in the temporary folder, so a rebuilt SDK reads
    // what the previous one saved.
    void makeSdk(const std::string& baseURL) {
        sdk.reset();
        identity.reset();
        deviceUID.reset();
        defaults.reset();
        defaults = std::move(UserDefaults::open(folder.path() / "defaults.sqlite")).value();
        identity = std::make_unique<VLQPasteboard>(
            VLQPasteboard::Options{folder.path() / "velqor", device.productCode(), device.macAddress()});
        deviceUID = std::make_unique<VLQDeviceUID>(folder.path() / "velqor", *defaults);
        networking = std::make_unique<VLQNetworking>();
        gate = VLQQueueManager::create();
        sdk =
            std::make_unique<VLQSdk>(VLQContext{*networking, *identity, *deviceUID, device, *defaults, gate, baseURL});
    }

    bool run(const std::function<bool()>& until) { return MainQueue::shared().runUntil(until, 20); }

    void startUp(Outcome& outcome) {
        sdk->core().initializeWithAppID("Mugzap", "0123456789abcdef0123456789abcdef", outcome.handler());
        // A failed ASSERT here only returns from startUp, so the calling test keeps running after
        // the failure is reported.
        ASSERT_TRUE(run([&] { return outcome.called; }));
    }

    // Members are built in declaration order, so the backend exists before the constructor body
    // asks for its base URL; it is destroyed after the SDK.
    VelqorBackend backend;
    TemporaryDirectory folder;
    VLQDevice device{testDeviceFacts()};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<VLQPasteboard> identity;
    std::unique_ptr<VLQDeviceUID> deviceUID;
    std::unique_ptr<VLQNetworking> networking;
    std::shared_ptr<VLQQueueManager> gate;
    std::unique_ptr<VLQSdk> sdk;
};

}  // namespace mugzap::test
