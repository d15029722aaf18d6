/*
 * Keeps the defaults in a map guarded by a mutex, beside a map of pending changes in which an
 * empty entry means a removal. Setters change both maps and ask the main queue for a write a
 * second later; that write, synchronize and the destructor all go through writePending, which
 * writes the pending changes and reads the whole table back in one immediate transaction.
 * SqliteConnection stores each value with a type code. The standard defaults fall back to memory
 * alone when their file cannot be opened, and write at process exit.
 */
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/storage/leading_number.h"
#include "platform/runtime/main_queue.h"
#include "platform/storage/user_defaults.h"
#include "platform/storage/xdg_dirs.h"

namespace mugzap {

namespace {

// The stored type of each row, so that booleans and dates come back as such.
enum class StoredType : int { Integer = 0, Boolean = 1, Text = 2, Date = 3, Data = 4 };

// A null handle means sqlite3_open_v2 could not allocate one, so there is no message to read.
Error sqliteError(sqlite3* db, const std::string& what) {
    return Error{kUserDefaultsErrorDomain, db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN,
                 what + ": " + (db ? sqlite3_errmsg(db) : "out of memory")};
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Dates are stored as fractional seconds since the clock's epoch, in a double.
double secondsSinceEpoch(Date date) { return std::chrono::duration<double>(date.time_since_epoch()).count(); }

// Seconds in a double keep microseconds for centuries either side of 1970; finer parts are noise.
Date dateFromSeconds(double seconds) {
    // Rounds to the nearest microsecond: 1.2345674 seconds becomes 1.234567 seconds.
    return Date(std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(seconds)));
}

}  // namespace

// One open database file; statements are prepared when used, which is rare.
class SqliteConnection {
public:
    static Result<std::unique_ptr<SqliteConnection>> open(const std::filesystem::path& file) {
        sqlite3* raw = nullptr;
        // NOMUTEX leaves locking to the caller: after open, every use goes through
        // UserDefaultsState with its mutex held.
        const int status = sqlite3_open_v2(file.c_str(), &raw,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        // Wrapped before the status check so that a handle returned on failure is still closed.
        std::unique_ptr<SqliteConnection> connection(new SqliteConnection(raw));
        if (status != SQLITE_OK) return sqliteError(raw, "Cannot open " + file.string());
        // Other processes of the application may hold the file for a moment.
        sqlite3_busy_timeout(raw, 5000);
        // The write-ahead log keeps every transaction all-or-nothing across
        // crashes; FULL syncs each commit, since a synchronize must mean "on disk".
        if (auto error = connection->execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                                             "CREATE TABLE IF NOT EXISTS preferences("
                                             "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"))
            return *error;
        return connection;
    }

    ~SqliteConnection() { sqlite3_close_v2(db_); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::optional<Error> execute(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return sqliteError(db_, sql);
        return std::nullopt;
    }

    Result<Statement> prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return sqliteError(db_, sql);
        return Statement(statement);
    }

    Error lastError(const std::string& what) const { return sqliteError(db_, what); }

    Result<std::map<std::string, DefaultsValue>> readAll() {
        auto statement = prepare("SELECT key, type, value FROM preferences");
        if (!statement) return statement.error();
        sqlite3_stmt* s = statement.value().get();
        std::map<std::string, DefaultsValue> values;
        int status = SQLITE_OK;
        // Column 0 is the key, 1 the type code, 2 the value; the text is read before its byte
        // count, as SQLite expects.
        while ((status = sqlite3_step(s)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
            // A row whose type code matches no case gives nothing and is left out of the map.
            if (auto value = valueInColumn(s, static_cast<StoredType>(sqlite3_column_int(s, 1)), 2))
                values.emplace(std::move(key), std::move(*value));
        }
        // Any status but SQLITE_DONE, such as a busy or damaged file, fails the whole read instead
        // of returning part of the map.
        if (status != SQLITE_DONE) return lastError("Cannot read the preferences");
        return values;
    }

    // Runs no transaction of its own; writePending wraps it. Both statements are prepared once and
    // reused, each change picking one: {"a": 5, "b": removed} upserts a with type 0 and value 5,
    // then deletes b. The first failing step ends the loop with its error.
    std::optional<Error> write(const std::map<std::string, std::optional<DefaultsValue>>& changes) {
        auto upsert = prepare("INSERT OR REPLACE INTO preferences(key, type, value) VALUES (?1, ?2, ?3)");
        if (!upsert) return upsert.error();
        auto remove = prepare("DELETE FROM preferences WHERE key = ?1");
        if (!remove) return remove.error();
        for (const auto& [key, value] : changes) {
            sqlite3_stmt* s = value ? upsert.value().get() : remove.value().get();
            // Reset lets the statement run again after its last step; the upsert rebinds all three
            // parameters every time.
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (value) bindValue(s, *value);
            if (sqlite3_step(s) != SQLITE_DONE) return lastError("Cannot write the preference " + key);
        }
        return std::nullopt;
    }

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}

    static void bindValue(sqlite3_stmt* s, const DefaultsValue& value) {
        struct Binder {
            sqlite3_stmt* s;
            void type(StoredType t) const { sqlite3_bind_int(s, 2, static_cast<int>(t)); }
            void operator()(std::int64_t v) const {
                type(StoredType::Integer);
                sqlite3_bind_int64(s, 3, v);
            }
            void operator()(bool v) const {
                type(StoredType::Boolean);
                // Stored as 0 or 1 under its own code, so it reads back as bool rather than as an
                // integer.
                sqlite3_bind_int(s, 3, v ? 1 : 0);
            }
            void operator()(const std::string& v) const {
                type(StoredType::Text);
                sqlite3_bind_text(s, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            }
            void operator()(Date v) const {
                type(StoredType::Date);
                sqlite3_bind_double(s, 3, secondsSinceEpoch(v));
            }
            void operator()(const Bytes& v) const {
                type(StoredType::Data);
                // A zero-length blob with a null pointer would be stored as NULL.
                static const std::uint8_t kNothing = 0;
                sqlite3_bind_blob(s, 3, v.empty() ? &kNothing : v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            }
        };
        std::visit(Binder{s}, value);
    }

    // Rows of an unknown type (written by a later version) are skipped.
    static std::optional<DefaultsValue> valueInColumn(sqlite3_stmt* s, StoredType type, int column) {
        switch (type) {
            // The type code, not SQLite's storage class, decides how the column is read, mirroring
            // bindValue.
            case StoredType::Integer: return DefaultsValue(std::int64_t{sqlite3_column_int64(s, column)});
            case StoredType::Boolean: return DefaultsValue(sqlite3_column_int(s, column) != 0);
            case StoredType::Text: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
                // A NULL value gives a null pointer and zero bytes, so an empty text.
                return DefaultsValue(
                    std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column))));
            }
            case StoredType::Date: return DefaultsValue(dateFromSeconds(sqlite3_column_double(s, column)));
            case StoredType::Data: {
                const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, column));
                return DefaultsValue(Bytes(bytes, bytes + sqlite3_column_bytes(s, column)));
            }
        }
        return std::nullopt;
    }

    sqlite3* db_;
};

// ---------------------------------------------------------------------------

struct UserDefaultsState {
    // mutable so that const readers can lock it.
    mutable std::mutex mutex;
    // Null for the standard defaults when their file could not be opened; values then live in
    // memory only.
    std::unique_ptr<SqliteConnection> connection;
    std::optional<Error> unavailable;  // why there is no connection
    std::map<std::string, DefaultsValue> values;
    // Changes not yet written; nothing stands for a removal.
    std::map<std::string, std::optional<DefaultsValue>> pending;
    // True from scheduleSave until the queued write starts, so at most one write waits on the main
    // queue.
    bool saveScheduled = false;
};

namespace {

// With the state's lock held.
std::optional<Error> writePending(UserDefaultsState& state) {
    // Without a connection each call reports the opening error. With one it runs even when nothing
    // is pending, so synchronize also reloads what other processes wrote.
    if (!state.connection) return state.unavailable;
    // IMMEDIATE takes the write lock at once, so the read-back below sees
    // exactly our changes on top of what others committed before.
    if (auto error = state.connection->execute("BEGIN IMMEDIATE")) return error;
    // A placeholder: each path below replaces it with the read-back map or an error.
    Result<std::map<std::string, DefaultsValue>> stored = Error{};
    if (auto error = state.connection->write(state.pending)) stored = *error;
    else stored = state.connection->readAll();
    if (stored.ok())
        if (auto error = state.connection->execute("COMMIT")) stored = *error;
    // On failure pending and values stay as they were, so the next write tries the same changes
    // again.
    if (!stored.ok()) {
        (void)state.connection->execute("ROLLBACK");
        return stored.error();
    }
    // The map now holds the file's contents, which include these changes and any others committed
    // before.
    state.values = std::move(stored).value();
    state.pending.clear();
    return std::nullopt;
}

}  // namespace

UserDefaults::UserDefaults(std::unique_ptr<SqliteConnection> connection, std::optional<Error> unavailable)
    : state_(std::make_shared<UserDefaultsState>()) {
    state_->connection = std::move(connection);
    state_->unavailable = std::move(unavailable);
}

UserDefaults::~UserDefaults() {
    // Errors of this last write are dropped. A queued autosave holds only a weak pointer, so once
    // state_ goes it finds nothing to do.
    if (hasUnsavedChanges()) (void)synchronize();
}

Result<std::unique_ptr<UserDefaults>> UserDefaults::open(const std::filesystem::path& file) {
    std::error_code ignored;
    // A folder that cannot be made is not reported here; opening the file then fails with SQLite's
    // error.
    std::filesystem::create_directories(file.parent_path(), ignored);
    auto connection = SqliteConnection::open(file);
    if (!connection) return connection.error();
    // Any read error fails open, so a store never starts with only part of its file.
    auto values = connection.value()->readAll();
    if (!values) return values.error();
    std::unique_ptr<UserDefaults> defaults(new UserDefaults(std::move(connection).value(), std::nullopt));
    defaults->state_->values = std::move(values).value();
    return defaults;
}

std::filesystem::path UserDefaults::standardFile() {
    // Without a folder of the user's own, an empty name: SQLite keeps a private temporary database.
    const std::filesystem::path config = configDirectory();
    return config.empty() ? config : config / "preferences.sqlite";
}

std::optional<DefaultsValue> UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->values.find(key);
    // Returns a copy taken under the lock, so the typed getters below convert without holding it.
    if (found == state_->values.end()) return std::nullopt;
    return found->second;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    // Texts read their leading number, "42px" as 42; true reads 1; dates and bytes read 0.
    if (!value) return 0;
    if (const auto* i = std::get_if<std::int64_t>(&*value)) return *i;
    if (const auto* b = std::get_if<bool>(&*value)) return *b ? 1 : 0;
    if (const auto* s = std::get_if<std::string>(&*value)) return leadingInt64(*s);
    return 0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    if (!value) return false;
    if (const auto* b = std::get_if<bool>(&*value)) return *b;
    if (const auto* i = std::get_if<std::int64_t>(&*value)) return *i != 0;
    if (const auto* s = std::get_if<std::string>(&*value)) {
        // "YES", "true", "y", "T" or a number other than zero, as the platform reads texts.
        const std::size_t i = s->find_first_not_of(" \t");
        if (i == std::string::npos) return false;
        const char c = (*s)[i];
        // Only the first non-blank character and the leading integer count: "  yes" and "-3" are
        // true, "no" and "0.5" false, since the integer stops at the point.
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || leadingInt64(*s) != 0;
    }
    return false;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    if (!value) return std::nullopt;
    if (const auto* s = std::get_if<std::string>(&*value)) return *s;
    // Integers and booleans become decimal text, -7 as "-7" and true as "1"; dates and bytes give
    // nothing.
    if (const auto* i = std::get_if<std::int64_t>(&*value)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&*value)) return *b ? "1" : "0";
    return std::nullopt;
}

std::optional<Date> UserDefaults::dateForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    // Only a stored date counts; no other type converts to one.
    if (const auto* d = value ? std::get_if<Date>(&*value) : nullptr) return *d;
    return std::nullopt;
}

std::optional<Bytes> UserDefaults::dataForKey(const std::string& key) const {
    auto value = objectForKey(key);
    // Moves out of the local copy rather than copying the bytes again.
    if (auto* d = value ? std::get_if<Bytes>(&*value) : nullptr) return std::move(*d);
    return std::nullopt;
}

void UserDefaults::setObject(const std::string& key, DefaultsValue value) {
    {
        std::lock_guard lock(state_->mutex);
        // Both maps change together, so reads see the value before it is written.
        state_->pending[key] = value;
        state_->values[key] = std::move(value);
    }
    // Called after the lock is released, because scheduleSave takes the same non-recursive mutex.
    scheduleSave();
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    {
        std::lock_guard lock(state_->mutex);
        // An empty entry records the removal for the next write.
        state_->pending[key] = std::nullopt;
        state_->values.erase(key);
    }
    scheduleSave();
}

void UserDefaults::scheduleSave() {
    {
        std::lock_guard lock(state_->mutex);
        // Without a connection there is nothing to write, so no write is ever queued.
        if (state_->saveScheduled || !state_->connection) return;
        state_->saveScheduled = true;
    }
    // The weak pointer lets a closed store cancel the write: lock then fails and the call returns.
    MainQueue::shared().after(kUserDefaultsAutosaveDelay, [weak = std::weak_ptr<UserDefaultsState>(state_)] {
        auto state = weak.lock();
        if (!state) return;
        std::lock_guard lock(state->mutex);
        // Cleared before writing, so a change made after this point queues a new write.
        state->saveScheduled = false;
        // synchronize may have written everything in the meantime.
        if (state->pending.empty()) return;
        // Nobody waits for this write; the next one tries again.
        (void)writePending(*state);
    });
}

std::optional<Error> UserDefaults::synchronize() {
    // The lock is held through the whole transaction, so setters on other threads wait for it.
    std::lock_guard lock(state_->mutex);
    return writePending(*state_);
}

bool UserDefaults::hasUnsavedChanges() const {
    std::lock_guard lock(state_->mutex);
    return !state_->pending.empty();
}

UserDefaults& standardUserDefaults() {
    // Never destroyed, like every process-wide service: other services may still use it at exit.
    // What is still unsaved when the process exits is written then.
    static UserDefaults* const instance = [] {
        // The initializer runs once, even with several threads, as for any local static. When
        // opening fails the store still works from memory: with no connection nothing is queued
        // and synchronize returns the opening error.
        auto opened = UserDefaults::open(UserDefaults::standardFile());
        UserDefaults* defaults = opened ? opened.value().release() : new UserDefaults(nullptr, opened.error());
        // Registered once, inside the initializer, in place of the destructor that never runs for
        // this instance. The plus turns the capture-less lambda into the plain function pointer
        // atexit takes.
        std::atexit(+[] {
            if (standardUserDefaults().hasUnsavedChanges()) (void)standardUserDefaults().synchronize();
        });
        return defaults;
    }();
    return *instance;
}

}  // namespace mugzap
