/*
 * Wraps the SQLite C API: SqliteDatabase opens a file with a busy timeout and a schema, runs and
 * prepares statements, and builds Errors in its caller's domain from the connection's last error;
 * SqliteStatement binds parameters by chaining and copies column values out.
 */
#include "platform/storage/sqlite_database.h"

namespace mugzap {

SqliteStatement& SqliteStatement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go before step runs.
    sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_.get(), index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
    sqlite3_bind_double(statement_.get(), index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::span<const std::uint8_t> bytes) {
    sqlite3_bind_blob64(statement_.get(), index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
}

std::string SqliteStatement::text(int column) const {
    // The text is read before its length, the order SQLite asks for; a NULL column gives an empty
    // string.
    const auto* data = sqlite3_column_text(statement_.get(), column);
    return data ? std::string(reinterpret_cast<const char*>(data),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)))
                : std::string();
}

std::vector<std::uint8_t> SqliteStatement::bytes(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column));
    // A zero-length blob comes back as a null pointer and gives an empty vector.
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::open(const std::filesystem::path& file,
                                                             const std::string& schema, const std::string& errorDomain,
                                                             int busyTimeoutMilliseconds) {
    std::error_code ignored;
    // A folder that cannot be made is not reported here; sqlite3_open_v2 then fails with its own
    // error.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    sqlite3* raw = nullptr;
    const int status = sqlite3_open_v2(file.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // Wrapped before the status check, so a handle SQLite returns even on failure is closed by the
    // destructor and its message reaches lastError.
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase(raw, errorDomain));
    if (status != SQLITE_OK) return db->lastError("Cannot open " + file.string());
    // Set before the schema runs, since the schema's statements may also wait for another
    // connection's lock.
    sqlite3_busy_timeout(raw, busyTimeoutMilliseconds);
    if (auto error = db->execute(schema)) return *error;
    return db;
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

std::optional<Error> SqliteDatabase::execute(const std::string& sql) {
    // sqlite3_exec runs each statement of the text in turn, so one call takes a whole schema.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return lastError(sql);
    return std::nullopt;
}

Result<SqliteStatement> SqliteDatabase::prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return lastError(sql);
    return SqliteStatement(statement);
}

Error SqliteDatabase::lastError(const std::string& what) const {
    // A null handle means sqlite3_open_v2 could not allocate one, reported as SQLITE_CANTOPEN.
    return Error{domain_, db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN,
                 what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory")};
}

}  // namespace mugzap
