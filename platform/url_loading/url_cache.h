#pragma once
// The shared HTTP response cache: successful GET answers kept on disk (an
// SQLite file in the cache folder, readable by the user alone), keyed by URL, bounded in size with the
// least recently used answers going first. Whether an answer may be kept and
// for how long follows its Cache-Control, Expires and validator headers.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/url_loading/url_request.h"

namespace mugzap {

class SqliteDatabase;

struct CachedURLResponse {
    HTTPURLResponse response;
    std::vector<std::uint8_t> data;
    double storedAt = 0;  // seconds since 1970
};

class URLCache {
public:
    // responses.sqlite in the cache folder, at most 20 MiB.
    static URLCache& sharedURLCache();
    URLCache(std::filesystem::path file, std::int64_t diskCapacity);
    ~URLCache();
    URLCache(const URLCache&) = delete;
    URLCache& operator=(const URLCache&) = delete;

    std::optional<CachedURLResponse> cachedResponseForRequest(const URLRequest& request);
    // Keeps the answer when its headers allow it; an answer that may not be kept removes an older one.
    void storeCachedResponse(const CachedURLResponse& cached, const URLRequest& request);
    void removeCachedResponseForRequest(const URLRequest& request);
    void removeAllCachedResponses();
    std::int64_t currentDiskUsage();
    std::int64_t diskCapacity() const { return capacity_; }

private:
    bool open();
    std::int64_t totalSize();
    void readUrls();

    std::filesystem::path file_;
    std::int64_t capacity_;
    std::mutex mutex_;
    std::unique_ptr<SqliteDatabase> db_;
    bool openFailed_ = false;
    std::int64_t usage_ = 0;                // bytes of bodies kept, known once open
    std::unordered_set<std::string> urls_;  // the URLs with a kept answer
};

// The caching rules, apart from the storage.
namespace cache_rules {
// The request sends Authorization or Cookie: its answer is not kept, and no kept one is served.
bool carriesCredentials(const URLRequest& request);
// A GET answered 200 whose headers do not forbid keeping it, and say how long it
// stays fresh or how to revalidate it.
bool mayStore(const URLRequest& request, const HTTPURLResponse& response);
// Still fresh at now (seconds since 1970) by max-age or Expires.
bool isFresh(const CachedURLResponse& cached, double now);
// The conditional headers (If-None-Match, If-Modified-Since) that ask the server whether it changed.
HTTPHeaders validators(const HTTPURLResponse& response);
}  // namespace cache_rules

}  // namespace mugzap
