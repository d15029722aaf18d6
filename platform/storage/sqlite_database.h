#pragma once
// A thin RAII layer over an SQLite database file: open, run statements, bind
// and read columns. Errors come back as values in the caller's domain.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/error.h"

namespace mugzap {

class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}

    SqliteStatement& bind(int index, const std::string& text);
    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, std::span<const std::uint8_t> bytes);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(statement_.get()); }

    std::string text(int column) const;
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }
    double real(int column) const { return sqlite3_column_double(statement_.get(), column); }
    std::vector<std::uint8_t> bytes(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

class SqliteDatabase {
public:
    // Opens (creating) the file and runs the schema statements. A statement
    // waits up to busyTimeoutMilliseconds for another connection's lock.
    static Result<std::unique_ptr<SqliteDatabase>> open(const std::filesystem::path& file, const std::string& schema,
                                                        const std::string& errorDomain,
                                                        int busyTimeoutMilliseconds = 5000);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    std::optional<Error> execute(const std::string& sql);
    Result<SqliteStatement> prepare(const std::string& sql);
    Error lastError(const std::string& what) const;

private:
    SqliteDatabase(sqlite3* db, std::string domain) : db_(db), domain_(std::move(domain)) {}
    sqlite3* db_;
    std::string domain_;
};

}  // namespace mugzap
