/*
 * Keeps named pasteboards in an SQLite file: a pasteboards table with one row per name and its
 * persistent flag, and an items table of blobs keyed by pasteboard and type. PasteboardStore owns
 * the one connection and hands out NamedPasteboard objects holding a shared pointer back to it, so
 * the store outlives them. Removals, item writes and flag changes each run as one transaction
 * through Connection::write; reads and the create insert run on their own.
 */
#include <cstdlib>

#include "platform/storage/named_pasteboard.h"
#include "platform/storage/sqlite_database.h"

namespace mugzap {

namespace {

// WAL lets readers go on while one process writes, and keeps every write
// all-or-nothing when a process dies; NORMAL syncs at checkpoints, which is
// safe against a process being killed (only a power cut may lose the last write).
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS pasteboards(name TEXT PRIMARY KEY NOT NULL, persistent INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS items(pasteboard TEXT NOT NULL, type TEXT NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY(pasteboard, type));";

constexpr const char* kFileName = "pasteboards.sqlite";

}  // namespace

struct PasteboardStore::Connection {
    std::unique_ptr<SqliteDatabase> db;

    // Runs statements in one write transaction, rolled back when one fails.
    template <typename Body>
    std::optional<Error> write(Body&& body) {
        // IMMEDIATE takes the write lock before the body runs, so another process cannot commit in
        // between; a held lock is waited on up to the store's busy timeout.
        if (auto error = db->execute("BEGIN IMMEDIATE")) return error;
        std::optional<Error> error = body();
        if (!error) error = db->execute("COMMIT");
        // A failed COMMIT also rolls back, so no transaction is left open on the connection.
        if (error) (void)db->execute("ROLLBACK");
        return error;
    }

    // Binds one or two texts as ?1 and ?2 and expects the statement to finish without returning
    // rows.
    std::optional<Error> run(const std::string& sql, const std::string& first, const std::string* second = nullptr) {
        auto statement = db->prepare(sql);
        if (!statement) return statement.error();
        statement.value().bind(1, first);
        if (second) statement.value().bind(2, *second);
        if (statement.value().step() != SQLITE_DONE) return db->lastError(sql);
        return std::nullopt;
    }
};

Result<std::shared_ptr<PasteboardStore>> PasteboardStore::open(const std::filesystem::path& folder,
                                                               int busyTimeoutMilliseconds) {
    // An empty folder, as sharedFolder gives without XDG_DATA_HOME or HOME, is refused rather than
    // opening the file in the working folder.
    if (folder.empty()) return Error{kPasteboardErrorDomain, SQLITE_CANTOPEN, "No folder for the pasteboards"};
    auto db = SqliteDatabase::open(folder / kFileName, kSchema, kPasteboardErrorDomain, busyTimeoutMilliseconds);
    if (!db)
        return Error{kPasteboardErrorDomain, db.error().code,
                     "Cannot open " + (folder / kFileName).string() + ": " + sqlite3_errstr(db.error().code)};
    auto connection = std::make_unique<Connection>();
    connection->db = std::move(db).value();
    // Made by a shared_ptr here, because pasteboardWithName relies on shared_from_this.
    return std::shared_ptr<PasteboardStore>(new PasteboardStore(std::move(connection)));
}

std::filesystem::path PasteboardStore::sharedFolder(const std::string& vendor) {
    // Only absolute values count: an empty or relative XDG_DATA_HOME or HOME is skipped.
    if (const char* value = std::getenv("XDG_DATA_HOME"); value && *value == '/')
        return std::filesystem::path(value) / vendor;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".local/share" / vendor;
    return {};
}

PasteboardStore::PasteboardStore(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

PasteboardStore::~PasteboardStore() = default;

Result<std::unique_ptr<NamedPasteboard>> PasteboardStore::pasteboardWithName(const std::string& name, bool create) {
    if (create) {
        // Creating an existing name is not an error; INSERT OR IGNORE leaves its row and flag
        // unchanged.
        if (auto error = connection_->run("INSERT OR IGNORE INTO pasteboards(name) VALUES (?1)", name)) return *error;
    } else {
        auto exists = connection_->db->prepare("SELECT 1 FROM pasteboards WHERE name = ?1");
        if (!exists) return exists.error();
        const int status = exists.value().bind(1, name).step();
        if (status != SQLITE_ROW && status != SQLITE_DONE) return connection_->db->lastError("Cannot read " + name);
        // SQLITE_DONE means no row: a missing name gives an empty pointer, not an error.
        if (status == SQLITE_DONE) return std::unique_ptr<NamedPasteboard>();
    }
    return std::unique_ptr<NamedPasteboard>(new NamedPasteboard(shared_from_this(), name));
}

std::optional<Error> PasteboardStore::removePasteboardWithName(const std::string& name) {
    // Items go first and both deletes share one transaction, so no items are left under a removed
    // name.
    return connection_->write([&]() -> std::optional<Error> {
        if (auto error = connection_->run("DELETE FROM items WHERE pasteboard = ?1", name)) return error;
        return connection_->run("DELETE FROM pasteboards WHERE name = ?1", name);
    });
}

Result<std::optional<NamedPasteboard::Bytes>> NamedPasteboard::dataForType(const std::string& type) const {
    auto& db = *store_->connection_->db;
    auto statement = db.prepare("SELECT data FROM items WHERE pasteboard = ?1 AND type = ?2");
    if (!statement) return statement.error();
    const int status = statement.value().bind(1, name_).bind(2, type).step();
    // No row is a missing item, not an error; a row with an empty blob gives an empty vector.
    if (status == SQLITE_DONE) return std::optional<Bytes>();
    if (status != SQLITE_ROW) return db.lastError("Cannot read " + name_);
    return std::optional<Bytes>(statement.value().bytes(0));
}

std::optional<Error> NamedPasteboard::setData(const std::optional<Bytes>& data, const std::string& type) {
    auto& connection = *store_->connection_;
    return connection.write([&]() -> std::optional<Error> {
        // Removing an item leaves the pasteboard row in place.
        if (!data) return connection.run("DELETE FROM items WHERE pasteboard = ?1 AND type = ?2", name_, &type);
        // Another process may have removed the pasteboard meanwhile: writing brings it back.
        if (auto error = connection.run("INSERT OR IGNORE INTO pasteboards(name) VALUES (?1)", name_)) return error;
        auto statement =
            connection.db->prepare("INSERT OR REPLACE INTO items(pasteboard, type, data) VALUES (?1, ?2, ?3)");
        if (!statement) return statement.error();
        statement.value().bind(1, name_).bind(2, type).bind(3, std::span<const std::uint8_t>(*data));
        if (statement.value().step() != SQLITE_DONE) return connection.db->lastError("Cannot write " + name_);
        return std::nullopt;
    });
}

std::optional<Error> NamedPasteboard::setPersistent(bool persistent) {
    auto& connection = *store_->connection_;
    // run binds only texts, so the flag goes as "1" or "0" and the CAST stores it as an integer.
    const std::string flag = persistent ? "1" : "0";
    auto error = connection.write([&]() -> std::optional<Error> {
        // The insert makes sure a row exists, since UPDATE alone would change nothing for a
        // removed name.
        if (auto e = connection.run("INSERT OR IGNORE INTO pasteboards(name) VALUES (?1)", name_)) return e;
        return connection.run("UPDATE pasteboards SET persistent = CAST(?2 AS INTEGER) WHERE name = ?1", name_, &flag);
    });
    // Changed only when the write succeeded; setting persistent again clears it, so this object no
    // longer removes the pasteboard.
    if (!error) madeRemovable_ = !persistent;
    return error;
}

NamedPasteboard::~NamedPasteboard() {
    // Errors are dropped, as a destructor cannot report them; the store is still alive through
    // store_.
    if (madeRemovable_) (void)store_->removePasteboardWithName(name_);
}

}  // namespace mugzap
