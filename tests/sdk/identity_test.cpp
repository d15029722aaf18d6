/*
 * Tests the shared identity store: keyed archives, named pasteboards, VLQPasteboard's IDID, app
 * list, user and device binding, and VLQDeviceUID's choice among numbered slots. It also covers
 * separate processes, locked or corrupt stores and a writer killed mid-write. IdentityTest gives
 * each test a temporary folder. shared() is the common folder that every VLQPasteboard and
 * VLQDeviceUID here points at. writeSlot and readSlot reach the device UID slots directly through
 * PasteboardStore, to arrange or inspect what VLQDeviceUID sees. ChildProcess skips itself unless
 * SeparateProcessesShareOneIdentity re-runs the binary with the folder in the environment.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "platform/storage/keyed_archive.h"
#include "platform/storage/named_pasteboard.h"
#include "platform/storage/sqlite_database.h"
#include "platform/storage/user_defaults.h"
#include "sdk/core/vlq_device_uid.h"
#include "sdk/core/vlq_pasteboard.h"
#include "tests/support/captured_console.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// Names the environment variable through which the parent passes its temporary folder to the child
// process.
constexpr const char* kChildFolder = "MUGZAP_IDENTITY_CHILD_FOLDER";

// Options for a VLQPasteboard rooted at folder that reports the given model and MAC. The last
// value is passed through unchanged.
VLQPasteboard::Options device(const std::filesystem::path& folder, std::string model = "ThinkPad X13",
                              std::string mac = "0A:1B:2C:3D:4E:5F") {
    return {folder, std::move(model), std::move(mac), 200};
}

// A slot's pasteboard name is the prefix followed by its index, so slot 4 ends in "4".
std::string slotName(int slot) { return kDeviceUIDSlotPrefix + std::to_string(slot); }

class IdentityTest : public ::testing::Test {
protected:
    std::filesystem::path shared() const { return folder.path() / "velqor"; }

    std::unique_ptr<UserDefaults> defaults(const std::string& app) {
        // Each app name gets its own defaults file in the temporary folder. value() throws if the
        // open failed, which fails the test.
        return std::move(UserDefaults::open(folder.path() / (app + ".sqlite"))).value();
    }

    void writeSlot(int slot, const ArchiveBytes& data) {
        auto store = std::move(PasteboardStore::open(shared())).value();
        // true creates the pasteboard if it is missing. readSlot passes false and gets null for a
        // slot never written.
        auto board = std::move(store->pasteboardWithName(slotName(slot), true)).value();
        // setData returns an error that is empty on success.
        ASSERT_FALSE(board->setData(data, kDeviceUIDPasteboardType));
    }
    void writeSlot(int slot, const std::string& value, const std::string& guuid) {
        writeSlot(slot, archivedDataWithRootObject({{"DeviceUID", value}, {"DeviceUID_guuid", guuid}}));
    }
    std::optional<nlohmann::json> readSlot(int slot) {
        auto store = std::move(PasteboardStore::open(shared())).value();
        auto board = std::move(store->pasteboardWithName(slotName(slot), false)).value();
        if (!board) return std::nullopt;
        // Decodes with VLQDeviceUID's own reader, so the test sees a slot exactly as VLQDeviceUID
        // does.
        return VLQDeviceUID::_getDictFromPasteboard(*board);
    }

    test::TemporaryDirectory folder;
};

TEST(KeyedArchive, ValuesKeepTheirTypes) {
    const ArchiveDate date = std::chrono::system_clock::now();
    const ArchiveBytes bytes = {0, 1, 2, 250, 255};
    const nlohmann::json root = {{"when", archiveDate(date)}, {"data", archiveBytes(bytes)}, {"n", 3}, {"t", "x"}};
    const auto back = unarchiveObjectWithData(archivedDataWithRootObject(root));
    ASSERT_TRUE(back);
    // Dates come back cut to microsecond precision.
    EXPECT_EQ(archivedDate((*back)["when"]), std::chrono::time_point_cast<std::chrono::microseconds>(date));
    EXPECT_EQ(archivedBytes((*back)["data"]), bytes);
    EXPECT_FALSE(archivedDate((*back)["n"]));
    // Plain text, an empty input, JSON without a proper archiver entry and a bare array must all
    // be rejected. A non-date value read as a date gives empty.
    for (const std::string junk : {"", "not an archive", "{\"$archiver\": 5}", "[1,2]", "{\"idid\":\"x\"}"})
        EXPECT_FALSE(unarchiveObjectWithData(ArchiveBytes(junk.begin(), junk.end()))) << junk;
}

TEST_F(IdentityTest, NamedPasteboards) {
    auto store = std::move(PasteboardStore::open(shared())).value();
    // Passing false only opens an existing pasteboard, and "a" does not exist yet.
    EXPECT_FALSE(store->pasteboardWithName("a", false).value());  // opening existing ones only
    {
        auto board = std::move(store->pasteboardWithName("a", true)).value();
        ASSERT_FALSE(board->setData(ArchiveBytes{1, 2}, "t"));
        EXPECT_EQ(board->dataForType("t").value(), (ArchiveBytes{1, 2}));
        EXPECT_FALSE(board->dataForType("other").value());
        // Setting nullopt removes the data for that type.
        ASSERT_FALSE(board->setData(std::nullopt, "t"));
        EXPECT_FALSE(board->dataForType("t").value());
        ASSERT_FALSE(board->setPersistent(false));
    }
    // A pasteboard made removable goes with the object that made it so.
    EXPECT_FALSE(store->pasteboardWithName("a", false).value());
}

TEST_F(IdentityTest, TheRecordBelongsToOneDevice) {
    struct Case {
        std::string storedModel, storedMac, model, mac;
        bool accepted;
    };
    // The cases accept a record when the MAC matches, or when the stored MAC is empty and the
    // stored model is empty or matches. Differing models with differing or missing current MACs
    // are rejected.
    const Case cases[] = {
        {"iPhone4,1", "AA:AA:AA:AA:AA:AA", "iPhone4,1", "AA:AA:AA:AA:AA:AA", true},
        {"iPhone4,1", "AA:AA:AA:AA:AA:AA", "iPhone5,2", "BB:BB:BB:BB:BB:BB", false},
        {"iPhone4,1", "AA:AA:AA:AA:AA:AA", "iPhone5,2", "AA:AA:AA:AA:AA:AA", true},  // same MAC
        {"", "", "iPhone5,2", "BB:BB:BB:BB:BB:BB", true},
        {"iPhone4,1", "", "iPhone4,1", "BB:BB:BB:BB:BB:BB", true},
        {"iPhone4,1", "AA:AA:AA:AA:AA:AA", "iPhone5,2", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLQPasteboard::recordBelongsToDevice(c.storedModel, c.storedMac, c.model, c.mac), c.accepted)
            << c.storedModel << " " << c.storedMac << " / " << c.model << " " << c.mac;

    {
        VLQPasteboard written(device(shared(), "iPhone4,1", "AA:AA:AA:AA:AA:AA"));
        written.setIDID("b7f1");
        ASSERT_TRUE(written.saveValues());
    }
    EXPECT_EQ(VLQPasteboard(device(shared(), "iPhone4,1", "AA:AA:AA:AA:AA:AA")).IDID(), "b7f1");
    // Copied to another device: discarded there, and erased.
    EXPECT_EQ(VLQPasteboard(device(shared(), "iPhone5,2", "BB:BB:BB:BB:BB:BB")).IDID(), "");
    EXPECT_EQ(VLQPasteboard(device(shared(), "iPhone4,1", "AA:AA:AA:AA:AA:AA")).IDID(), "");
}

TEST_F(IdentityTest, TheAppList) {
    VLQPasteboard identity(device(shared()));
    // Info for an app not yet added is dropped, so the app does not appear.
    identity.addInfo({{"promotionGridLastShownDate", archiveDate({})}}, "Mugzap");
    EXPECT_FALSE(identity.hasInstalledAppWithID("Mugzap"));  // never started: nothing
    identity.addAppWithID("Mugzap");
    identity.addInfo({{"promotionGridLastShownDate", archiveDate({})}}, "Mugzap");
    identity.addInfo({{"promotionInterstitialLastShownDate", archiveDate({})}}, "Mugzap");
    identity.setUser(VLQUserObject::initWithFacebookToken("EAAG", "284461598273641"));
    identity.setUserRegistered(true);
    ASSERT_TRUE(identity.saveValues());

    VLQPasteboard again(device(shared()));
    EXPECT_TRUE(again.isUserRegistered());
    EXPECT_EQ(again.user(), identity.user());
    ASSERT_TRUE(again.getInfoForAppID("Mugzap"));
    EXPECT_EQ(again.getInfoForAppID("Mugzap")->size(), 2u);
    // addAppWithID stamps a last launch date in the installed-app entry. getInfoForAppID holds
    // only the two keys added after it.
    EXPECT_TRUE(archivedDate(again.installedApps()["Mugzap"]["appInfoLastLaunchDate"]));
    EXPECT_FALSE(again.getInfoForAppID("Trade"));
    // Both removal and clearData take effect in storage without a saveValues call, as the fresh
    // readers show.
    again.removeAppWithID("Mugzap");
    EXPECT_FALSE(VLQPasteboard(device(shared())).hasInstalledAppWithID("Mugzap"));
    again.clearData();
    EXPECT_FALSE(VLQPasteboard(device(shared())).isUserRegistered());
}

TEST_F(IdentityTest, ANewAppTakesTheValueMostSlotsHold) {
    const std::string common(40, 'a'), other(40, 'b');
    // Three slots hold common and one holds other, so a new app takes common, the majority value.
    for (int slot : {0, 1, 2}) writeSlot(slot, common, "APP-" + std::to_string(slot));
    writeSlot(3, other, "APP-3");
    auto appDefaults = defaults("new-app");
    VLQDeviceUID uid(shared(), *appDefaults);
    VLQDeviceUID::Status status;
    EXPECT_EQ(uid.valueWithError(&status), common);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.description, "DeviceUID succesfully retrieved");
    // The new app writes its own record into the first free slot, 4, with its slot name and a
    // creation time.
    const auto mine = readSlot(4);
    ASSERT_TRUE(mine);
    EXPECT_EQ((*mine)["DeviceUID"], common);
    EXPECT_EQ((*mine)["DeviceUID_slot"], slotName(4));
    EXPECT_TRUE(archivedDate((*mine)["DeviceUID_createdTS"]));
    EXPECT_EQ(uid.valueWithError(&status), common);
    EXPECT_EQ(status.description, "DeviceUID in cache from first call");

    // The next process of the same app keeps its own stored value and slot, and sees the others disagree.
    writeSlot(5, other, "APP-5");
    writeSlot(6, other, "APP-6");
    writeSlot(7, other, "APP-7");
    writeSlot(8, other, "APP-8");
    // Slots 5–8 now make other the majority, five against four. The same app still returns its
    // stored common with status 2, and takes no new slot, so slot 9 stays empty.
    VLQDeviceUID later(shared(), *appDefaults);
    EXPECT_EQ(later.valueWithError(&status), common);
    EXPECT_EQ(status.code, 2);
    EXPECT_FALSE(readSlot(9));
}

TEST_F(IdentityTest, UnreadableSlotsCountAsEmpty) {
    const std::string value(40, 'c');
    writeSlot(0, value, "APP-0");
    const std::string junk = "not an archive";
    writeSlot(1, ArchiveBytes(junk.begin(), junk.end()));
    // An array is a readable archive but not a dictionary, so slot 2 counts as empty, like the
    // junk in slot 1.
    writeSlot(2, archivedDataWithRootObject(nlohmann::json::array({value})));
    auto appDefaults = defaults("app");
    VLQDeviceUID uid(shared(), *appDefaults);
    EXPECT_EQ(uid.value(), value);
    // The new record lands in slot 1, the lowest slot counted as empty.
    ASSERT_TRUE(readSlot(1));  // the first free slot was the unreadable one
    EXPECT_EQ((*readSlot(1))["DeviceUID"], value);
    const auto fresh = VLQDeviceUID::_getDeviceUID();
    // A freshly made device UID is 40 lowercase hex characters.
    EXPECT_TRUE(std::regex_match(fresh, std::regex("[0-9a-f]{40}"))) << fresh;
}

TEST_F(IdentityTest, AnOptedOutAppGetsZeros) {
    writeSlot(0, archivedDataWithRootObject({{"DeviceUID", std::string(40, 'd')},
                                             {"DeviceUID_guuid", "GUUID-1"},
                                             {"DeviceUID_optOutTS", archiveDate(ArchiveDate{})}}));
    auto appDefaults = defaults("app");
    // The app's defaults carry the same GUUID as slot 0, whose record has an opt-out time. That
    // makes this app opted out.
    appDefaults->setData("DeviceUID", archivedDataWithRootObject({{"DeviceUID_guuid", "GUUID-1"}}));
    VLQDeviceUID uid(shared(), *appDefaults);
    VLQDeviceUID::Status status;
    // An opted-out app gets 40 zeros and status 1, with a message naming its GUUID and the opt-out
    // time.
    EXPECT_EQ(uid.valueWithError(&status), std::string(40, '0'));
    EXPECT_EQ(status.code, 1);
    EXPECT_EQ(status.description,
              "Application with GUUID GUUID-1 is opted-out from DeviceUID as of 1970-01-01 00:00:00 +0000");
}

// Run by the test below as a separate process: it reads the identity, adds its own app and
// reports what it found and its DeviceUID.
TEST_F(IdentityTest, ChildProcess) {
    const char* where = std::getenv(kChildFolder);
    // Run directly by the test runner, this test does nothing.
    if (!where) GTEST_SKIP() << "run by SeparateProcessesShareOneIdentity";
    const std::filesystem::path base = where;
    VLQPasteboard identity(device(base / "velqor"));
    identity.addAppWithID("Trade");
    auto appDefaults = std::move(UserDefaults::open(base / "child-defaults.sqlite")).value();
    VLQDeviceUID uid(base / "velqor", *appDefaults);
    // Writes the IDID and the device UID it found on two lines, for the parent to read.
    std::ofstream(base / "child.txt") << identity.IDID() << "\n" << uid.value() << "\n";
}

TEST_F(IdentityTest, SeparateProcessesShareOneIdentity) {
    auto appDefaults = defaults("parent");
    VLQPasteboard identity(device(shared()));
    identity.setIDID("b7f1");
    identity.addAppWithID("Mugzap");
    VLQDeviceUID uid(shared(), *appDefaults);
    const std::string value = uid.value();

    const pid_t child = ::fork();
    // The child re-executes this same binary, filtered to ChildProcess, with the folder in its
    // environment. _exit(127) is reached only if execl fails, and it keeps the child out of the
    // parent's test code.
    if (child == 0) {
        ::setenv(kChildFolder, folder.path().c_str(), 1);
        ::execl("/proc/self/exe", "identity-child", "--gtest_filter=IdentityTest.ChildProcess", nullptr);
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have ended normally with status 0, so its report is complete.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream report(folder.path() / "child.txt");
    std::string childIdid, childValue;
    std::getline(report, childIdid);
    std::getline(report, childValue);
    EXPECT_EQ(childIdid, "b7f1");
    EXPECT_EQ(childValue, value);
    // Reloading shows that the child's addition of "Trade" was merged in next to this process's
    // "Mugzap" rather than replacing it.
    identity.loadValues();
    EXPECT_TRUE(identity.hasInstalledAppWithID("Trade"));
    EXPECT_TRUE(identity.hasInstalledAppWithID("Mugzap"));
}

TEST_F(IdentityTest, AnUnusableStoreKeepsTheAppRunningAndLosesNothing) {
    {
        VLQPasteboard first(device(shared()));
        first.setIDID("stored");
        // addAppWithID stores at once, so "stored" and "Trade" are on disk when the block ends.
        first.addAppWithID("Trade");
    }
    const auto file = shared() / "pasteboards.sqlite";
    // Locked by another writer: nothing is read, and nothing is written over what was not read.
    {
        auto other = std::move(SqliteDatabase::open(file, "", "test")).value();
        // An exclusive transaction on a second connection keeps every other reader and writer out
        // of the file until ROLLBACK.
        ASSERT_FALSE(other->execute("BEGIN EXCLUSIVE"));
        test::CapturedConsole console(folder.path() / "console.txt");
        VLQPasteboard locked(device(shared()));
        EXPECT_EQ(locked.IDID(), "");
        locked.addAppWithID("Mugzap");
        // One line for the load, one for the save that would not write over what it could not read.
        const auto lines = console.lines();
        // Exactly two error lines: the failed load, and the save that refused to overwrite what it
        // could not read.
        ASSERT_EQ(lines.size(), 2u);
        for (const auto& line : lines)
            EXPECT_TRUE(line.find("VELQOR SDK: ERROR: The shared ") != std::string::npos &&
                        line.find("locked") != std::string::npos)
                << line;
        ASSERT_FALSE(other->execute("ROLLBACK"));
        // Once the store answers, the save keeps both what this app learnt and what was stored.
        ASSERT_TRUE(locked.saveValues());
        EXPECT_EQ(locked.IDID(), "stored");
        VLQPasteboard after(device(shared()));
        EXPECT_EQ(after.IDID(), "stored");
        EXPECT_TRUE(after.hasInstalledAppWithID("Trade"));
        EXPECT_TRUE(after.hasInstalledAppWithID("Mugzap"));
    }
    // Corrupt: the file is left as it is and the app goes on with an empty identity.
    std::filesystem::remove(shared() / "pasteboards.sqlite-wal");
    std::filesystem::remove(shared() / "pasteboards.sqlite-shm");
    const std::string garbage(8192, 'x');
    std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage;
    {
        VLQPasteboard corrupt(device(shared()));
        EXPECT_EQ(corrupt.IDID(), "");
        corrupt.setIDID("new");
        // Saving fails on the corrupt file, and the check at the end shows the file's bytes
        // unchanged.
        EXPECT_FALSE(corrupt.saveValues());
        auto appDefaults = defaults("app");
        VLQDeviceUID uid(shared(), *appDefaults);
        // With no usable shared slots, the device UID is still made, at 40 characters.
        EXPECT_EQ(uid.value().size(), 40u);  // made afresh, kept in the app's defaults
    }
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    // A folder that cannot be made.
    std::ofstream(folder.path() / "not-a-folder") << "x";
    VLQPasteboard nowhere(device(folder.path() / "not-a-folder"));
    EXPECT_FALSE(nowhere.saveValues());
}

TEST_F(IdentityTest, AKilledWriterLeavesThePreviousRecord) {
    {
        VLQPasteboard first(device(shared()));
        first.setIDID("idid-0");
        ASSERT_TRUE(first.saveValues());
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        VLQPasteboard writer(device(shared()));
        // The child loops forever, each round setting a new IDID and adding 50 apps, and so writes
        // to the store again and again.
        for (int i = 1;; ++i) {
            writer.setIDID("idid-" + std::to_string(i));
            for (int app = 0; app < 50; ++app)
                writer.addAppWithID("app-" + std::to_string(i) + "-" + std::to_string(app));
            // It signals only once two rounds are done. A failed pipe write ends the child with
            // status 1.
            if (i == 2 && ::write(ready[1], "r", 1) != 1) ::_exit(1);
        }
    }
    ::close(ready[1]);
    char signal = 0;
    // Blocks until the child has finished round two, so SIGKILL lands in the middle of later
    // writes.
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    VLQPasteboard after(device(shared()));
    // Whatever moment the kill hit, the store must read back as one whole record: some idid-N and
    // at least one full round of 50 apps.
    EXPECT_TRUE(std::regex_match(after.IDID(), std::regex("idid-[0-9]+"))) << after.IDID();
    EXPECT_GE(after.installedApps().size(), 50u);
}

}  // namespace
}  // namespace mugzap
