// The user defaults save themselves, as the platform's store does: soon after
// a change on the main queue, when a store is closed, and when the process
// quits or gets SIGTERM, without anyone calling synchronize.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/runtime/main_queue.h"
#include "platform/storage/user_defaults.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// The integer stored under key in the file, read with SQLite itself.
std::optional<std::int64_t> storedInteger(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::int64_t> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &query, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(query) == SQLITE_ROW) value = sqlite3_column_int64(query, 0);
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return value;
}

// Runs the writer with its config folder in configHome; for "sigterm", sends the
// signal once it is ready. The wait status.
int runWriter(const std::string& mode, const std::filesystem::path& configHome) {
    int output[2];
    if (::pipe(output) != 0) return -1;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        ::execl(USER_DEFAULTS_WRITER, USER_DEFAULTS_WRITER, mode.c_str(), "numberEnteredForeground", "4", nullptr);
        ::_exit(127);
    }
    ::close(output[1]);
    if (mode == "sigterm") {
        char ready[6] = {};
        if (::read(output[0], ready, 5) == 5 && std::string(ready) == "ready") ::kill(child, SIGTERM);
    }
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(UserDefaultsExit, AProcessThatNeverSynchronizesStillSavesItsChange) {
    for (const char* mode : {"exit", "soon", "sigterm"}) {
        SCOPED_TRACE(mode);
        test::TemporaryDirectory home;
        const int status = runWriter(mode, home.path());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        EXPECT_EQ(storedInteger(home.path() / "mugzap" / "preferences.sqlite", "numberEnteredForeground"), 4);
    }
}

class UserDefaultsSaving : public ::testing::Test {
protected:
    std::unique_ptr<UserDefaults> openStore() { return std::move(UserDefaults::open(file)).value(); }

    test::TemporaryDirectory temp;
    std::filesystem::path file = temp.path() / "preferences.sqlite";
};

TEST_F(UserDefaultsSaving, TheMainQueueWritesAChangeSoonAfterIt) {
    auto store = openStore();
    store->setInteger("launches", 3);
    store->removeObjectForKey("never there");
    EXPECT_TRUE(store->hasUnsavedChanges());
    EXPECT_EQ(storedInteger(file, "launches"), std::nullopt);
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return !store->hasUnsavedChanges(); }, 30));
    EXPECT_EQ(storedInteger(file, "launches"), 3);
}

TEST_F(UserDefaultsSaving, ClosingAStoreWritesWhatIsUnsavedAndCancelsItsPendingWrite) {
    openStore()->setInteger("launches", 5);
    EXPECT_EQ(storedInteger(file, "launches"), 5);
    // The write asked of the main queue finds the store gone and does nothing.
    MainQueue::shared().runFor(kUserDefaultsAutosaveDelay + 0.1);
    EXPECT_EQ(openStore()->integerForKey("launches"), 5);
}

}  // namespace
}  // namespace mugzap
