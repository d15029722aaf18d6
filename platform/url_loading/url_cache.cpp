#include "platform/url_loading/url_cache.h"

#include <curl/curl.h>

#include <chrono>
#include <unistd.h>

#include <cstdlib>

#include "platform/storage/files.h"
#include "platform/storage/sqlite_database.h"
#include "platform/url_loading/cached_response_head.h"
#include "platform/storage/xdg_dirs.h"

namespace mugzap {

namespace {

constexpr std::int64_t kSharedCacheCapacity = 20 * 1024 * 1024;
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    // A cache may lose its last answers in a power cut; it must not make every load wait for the disk.
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS responses("
    " url TEXT PRIMARY KEY NOT NULL, response TEXT NOT NULL, body BLOB NOT NULL,"
    " stored_at REAL NOT NULL, used_at REAL NOT NULL, size INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS responses_by_use ON responses(used_at);";

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The value of a Cache-Control directive ("max-age" of "max-age=60"), or nothing.
std::optional<std::string> directive(const std::string& cacheControl, const std::string& name) {
    std::size_t start = 0;
    while (start <= cacheControl.size()) {
        std::size_t end = cacheControl.find(',', start);
        if (end == std::string::npos) end = cacheControl.size();
        std::string part = cacheControl.substr(start, end - start);
        const auto first = part.find_first_not_of(" \t");
        part = first == std::string::npos ? "" : part.substr(first);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.pop_back();
        const auto equals = part.find('=');
        const std::string key = part.substr(0, equals);
        if (::strcasecmp(key.c_str(), name.c_str()) == 0)
            return equals == std::string::npos ? std::string() : part.substr(equals + 1);
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<double> httpDate(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const time_t t = curl_getdate(text.c_str(), nullptr);
    if (t < 0) return std::nullopt;
    return static_cast<double>(t);
}

Result<std::unique_ptr<SqliteDatabase>> openPrivateDatabase(const std::filesystem::path& file) {
    if (auto error = makePrivateFile(file)) return *error;
    return SqliteDatabase::open(file, kSchema, "com.mugzap.urlcache");
}

}  // namespace

namespace cache_rules {

bool carriesCredentials(const URLRequest& request) {
    return !request.valueForHTTPHeaderField("Authorization").empty() ||
           !request.valueForHTTPHeaderField("Cookie").empty();
}

bool mayStore(const URLRequest& request, const HTTPURLResponse& response) {
    if (request.httpMethod != "GET" || response.statusCode != 200) return false;
    // The cache is keyed by URL alone: an answer to one user's credentials is theirs only.
    if (carriesCredentials(request)) return false;
    const std::string control = response.valueForHTTPHeaderField("Cache-Control");
    if (directive(control, "no-store") || directive(control, "private")) return false;
    if (directive(request.valueForHTTPHeaderField("Cache-Control"), "no-store")) return false;
    // Answers that differ by request headers other than the encoding are not told apart here.
    const std::string vary = response.valueForHTTPHeaderField("Vary");
    if (!vary.empty() && ::strcasecmp(vary.c_str(), "Accept-Encoding") != 0) return false;
    // An answer that says neither how long it stays fresh nor how to ask whether it
    // changed could never be served again: keeping it would only cost a write per load.
    return directive(control, "max-age") || !response.valueForHTTPHeaderField("Expires").empty() ||
           !validators(response).empty();
}

bool isFresh(const CachedURLResponse& cached, double now) {
    const std::string control = cached.response.valueForHTTPHeaderField("Cache-Control");
    if (directive(control, "no-cache")) return false;
    const double age = now - cached.storedAt;
    if (auto maxAge = directive(control, "max-age")) return age < std::strtod(maxAge->c_str(), nullptr);
    if (auto expires = httpDate(cached.response.valueForHTTPHeaderField("Expires"))) {
        const double date = httpDate(cached.response.valueForHTTPHeaderField("Date")).value_or(cached.storedAt);
        return age < *expires - date;
    }
    return false;
}

HTTPHeaders validators(const HTTPURLResponse& response) {
    HTTPHeaders headers;
    if (auto etag = response.valueForHTTPHeaderField("ETag"); !etag.empty()) headers["If-None-Match"] = etag;
    if (auto modified = response.valueForHTTPHeaderField("Last-Modified"); !modified.empty())
        headers["If-Modified-Since"] = modified;
    return headers;
}

}  // namespace cache_rules

URLCache& URLCache::sharedURLCache() {
    // Without a folder of the user's own there is no cache.
    const std::filesystem::path folder = cacheDirectory();
    static URLCache cache(folder.empty() ? std::filesystem::path() : folder / "responses.sqlite", kSharedCacheCapacity);
    return cache;
}

URLCache::URLCache(std::filesystem::path file, std::int64_t diskCapacity)
    : file_(std::move(file)), capacity_(diskCapacity) {}

URLCache::~URLCache() = default;

bool URLCache::open() {
    if (db_) return true;
    if (openFailed_ || !file_.is_absolute()) return false;
    // Kept answers can be personal (some URLs carry an access token): the folder and the
    // file, whose journals SQLite makes with the same mode, are the user's alone.
    auto db = openPrivateDatabase(file_);
    if (!db) {
        // A damaged file is thrown away and started again.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((file_.string() + suffix).c_str());
        db = openPrivateDatabase(file_);
    }
    // A cache that cannot be opened is no cache: loads go to the network.
    if (!db) {
        openFailed_ = true;
        return false;
    }
    db_ = std::move(db).value();
    usage_ = totalSize();
    readUrls();
    return true;
}

std::optional<CachedURLResponse> URLCache::cachedResponseForRequest(const URLRequest& request) {
    // An answer for no credentials is not the answer for someone's.
    if (cache_rules::carriesCredentials(request)) return std::nullopt;
    std::lock_guard lock(mutex_);
    if (!open()) return std::nullopt;
    auto select = db_->prepare("SELECT response, body, stored_at FROM responses WHERE url = ?");
    if (!select) return std::nullopt;
    SqliteStatement& s = select.value().bind(1, request.url);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    CachedURLResponse cached;
    auto head = url_loading::decodeCachedHead(s.text(0));
    if (!head) {
        // Damaged, or kept by an older version with what is no longer kept: gone.
        if (auto remove = db_->prepare("DELETE FROM responses WHERE url = ?"))
            remove.value().bind(1, request.url).step();
        urls_.erase(request.url);
        usage_ = totalSize();
        return std::nullopt;
    }
    cached.response = std::move(*head);
    cached.data = s.bytes(1);
    cached.storedAt = s.real(2);
    if (auto touch = db_->prepare("UPDATE responses SET used_at = ? WHERE url = ?"))  // for the LRU order
        touch.value().bind(1, secondsNow()).bind(2, request.url).step();
    return cached;
}

void URLCache::storeCachedResponse(const CachedURLResponse& cached, const URLRequest& request) {
    std::lock_guard lock(mutex_);
    if (!open()) return;
    const auto size = static_cast<std::int64_t>(cached.data.size());
    if (!cache_rules::mayStore(request, cached.response) || size > capacity_ / 4) {
        // An answer that may not be kept makes an older one stale; most URLs have none.
        if (!urls_.contains(request.url)) return;
        if (auto remove = db_->prepare("DELETE FROM responses WHERE url = ?"))
            remove.value().bind(1, request.url).step();
        urls_.erase(request.url);
        usage_ = totalSize();
        return;
    }
    const std::string head = url_loading::encodeCachedHead(cached.response);
    db_->execute("BEGIN");
    if (auto replaced = db_->prepare("SELECT size FROM responses WHERE url = ?");
        replaced && replaced.value().bind(1, request.url).step() == SQLITE_ROW)
        usage_ -= replaced.value().integer(0);
    if (auto insert = db_->prepare("INSERT OR REPLACE INTO responses VALUES (?, ?, ?, ?, ?, ?)"))
        insert.value()
            .bind(1, request.url)
            .bind(2, head)
            .bind(3, std::span<const std::uint8_t>(cached.data))
            .bind(4, cached.storedAt)
            .bind(5, secondsNow())
            .bind(6, size)
            .step();
    usage_ += size;
    urls_.insert(request.url);
    if (usage_ > capacity_) {
        // Least recently used answers go until the rest fits.
        db_->execute(
            "DELETE FROM responses WHERE url IN (SELECT url FROM (SELECT url, SUM(size) OVER (ORDER BY used_at DESC, "
            "rowid DESC) AS running FROM responses) WHERE running > " +
            std::to_string(capacity_) + ")");
        usage_ = totalSize();
        readUrls();
    }
    db_->execute("COMMIT");
}

void URLCache::removeCachedResponseForRequest(const URLRequest& request) {
    std::lock_guard lock(mutex_);
    if (!open()) return;
    if (auto remove = db_->prepare("DELETE FROM responses WHERE url = ?")) remove.value().bind(1, request.url).step();
    urls_.erase(request.url);
    usage_ = totalSize();
}

void URLCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    if (open()) db_->execute("DELETE FROM responses");
    usage_ = 0;
    urls_.clear();
}

std::int64_t URLCache::currentDiskUsage() {
    std::lock_guard lock(mutex_);
    return open() ? usage_ : 0;
}

void URLCache::readUrls() {
    urls_.clear();
    auto all = db_->prepare("SELECT url FROM responses");
    if (!all) return;
    while (all.value().step() == SQLITE_ROW) urls_.insert(all.value().text(0));
}

std::int64_t URLCache::totalSize() {
    auto sum = db_->prepare("SELECT COALESCE(SUM(size), 0) FROM responses");
    if (!sum || sum.value().step() != SQLITE_ROW) return 0;
    return sum.value().integer(0);
}

}  // namespace mugzap
