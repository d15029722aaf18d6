/*
 * Checks that a preferences file survives a writer killed at an unplanned moment. The parent seeds
 * and synchronizes generation 0, then forks a child that rewrites generation and payload in a
 * loop. Over a pipe the child reports its first generation, and the parent waits `killAfter`
 * microseconds before sending SIGKILL. Once the child is reaped, the file must pass SQLite's
 * integrity check and reopen with a generation whose payload bytes match it.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "platform/storage/user_defaults.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// 256 KiB per payload, so each write is large enough that a kill can land inside it.
constexpr std::size_t kPayloadSize = 256 * 1024;

// Every synchronize of the writer stores a generation number and a payload
// filled with that number; a torn write would show as a mismatch.
void storeGeneration(UserDefaults& store, std::int64_t generation) {
    store.setInteger("generation", generation);
    // Only the generation's low 8 bits fill the payload: generation 257 fills it with 1. The check
    // at the end applies the same cast, so the two still match.
    store.setData("payload", Bytes(kPayloadSize, static_cast<std::uint8_t>(generation)));
}

// Runs in the child: never returns. Tells the parent through ready once the
// first generation of its own is set (and, when synchronizing, on disk).
[[noreturn]] void writeUntilKilled(const std::filesystem::path& file, int ready, bool synchronize) {
    auto opened = UserDefaults::open(file);
    // Each early exit has its own status (2, 3, 4). Any exit closes the pipe, so the parent's read
    // gets 0 instead of the ready byte.
    if (!opened) ::_exit(2);
    UserDefaults& store = *opened.value();
    for (std::int64_t generation = 1;; ++generation) {
        storeGeneration(store, generation);
        // A truthy result from synchronize counts as failure, as the parent's ASSERT_FALSE also
        // treats it. Synchronizing before the ready byte puts generation 1 on disk before the
        // parent starts its kill timer.
        if (synchronize && store.synchronize()) ::_exit(3);
        if (generation == 1) {
            const char byte = 1;
            if (::write(ready, &byte, 1) != 1) ::_exit(4);
        }
        // Without synchronizing, the child sleeps here after generation 1. It never loops again,
        // and its changes stay in memory until SIGKILL.
        if (!synchronize) ::pause();
    }
}

bool fileIsIntact(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    bool intact = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            intact = std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return intact;
}

TEST(UserDefaultsCrash, AKilledWriterLeavesTheOldOrTheNewValues) {
    struct Case {
        const char* name;
        bool synchronize;      // false: killed with changes never synchronized
        // Microseconds, passed to usleep. With 0 the kill follows the ready byte at once.
        useconds_t killAfter;  // how long the writer runs on after its first generation
    };
    const Case cases[] = {
        {"killed before synchronizing", false, 0},
        {"killed right after a synchronize", true, 0},
        {"killed while synchronizing over and over", true, 3000},
        {"killed later while synchronizing over and over", true, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryDirectory temp;
        const std::filesystem::path file = temp.path() / "preferences.sqlite";
        {
            auto store = UserDefaults::open(file);
            ASSERT_TRUE(store.ok());
            storeGeneration(*store.value(), 0);
            // Generation 0 is on disk before the child starts. It is the value expected when the
            // child never synchronizes.
            ASSERT_FALSE(store.value()->synchronize());
        }

        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            writeUntilKilled(file, pipeEnds[1], c.synchronize);
        }
        ::close(pipeEnds[1]);
        char byte = 0;
        EXPECT_EQ(::read(pipeEnds[0], &byte, 1), 1) << "the writer stopped before its first generation";
        ::close(pipeEnds[0]);
        ::usleep(c.killAfter);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        EXPECT_TRUE(fileIsIntact(file));
        auto store = UserDefaults::open(file);
        ASSERT_TRUE(store.ok()) << store.error().description;
        const std::int64_t generation = store.value()->integerForKey("generation");
        // A synchronizing child had generation 1 on disk before the ready byte, so at least 1 must
        // be there. Otherwise only the seeded 0 may be.
        if (c.synchronize) EXPECT_GE(generation, 1);
        else EXPECT_EQ(generation, 0);
        // A generation and payload from different writes would fail this check, however far the
        // child got.
        EXPECT_EQ(store.value()->dataForKey("payload"), Bytes(kPayloadSize, static_cast<std::uint8_t>(generation)));
    }
}

}  // namespace
}  // namespace mugzap
