#pragma once
// Remote pictures for the photo screens: answered from the shared response
// cache when it holds them, otherwise downloaded one at a time, with one retry
// for failures that may pass. Every outcome reaches the handler on the main queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/image.h"
#include "platform/runtime/error.h"

namespace mugzap {

class URLCache;

inline constexpr const char* kKTImageLoaderErrorDomain = "com.ktlabs.imageloader";
enum KTImageLoaderErrorCode : int { kKTImageLoaderDownloadFailed = 1, kKTImageLoaderInvalidImageData = 2 };

// (error, image, the image's URL, answered from the cache): the URL is the key
// of the answer, since a reused cell may have asked for another since.
using KTImageLoaderHandler = std::function<void(const std::optional<Error>& error, const std::optional<Image>& image,
                                                const std::string& url, bool fromCache)>;

class KTImageLoader {
public:
    static constexpr int kMaximumAttempts = 2;

    // cache outlives the loader and every look-up it started.
    explicit KTImageLoader(URLCache& cache);
    // Drops the downloads still waiting.
    ~KTImageLoader();
    KTImageLoader(const KTImageLoader&) = delete;
    KTImageLoader& operator=(const KTImageLoader&) = delete;

    // Returns at once. When both attempts fail, the last error is reported:
    // a caller left waiting on its placeholder would never learn why.
    void getImageAtURL(const std::string& url, KTImageLoaderHandler handler);
    void suspendImageDownloads();
    void resumeImageDownloads();
    // Queued downloads are dropped without calling their handlers.
    void cancelImageDownloads();
    // Downloads waiting or running.
    std::size_t queuedDownloadCount() const;

    // Whether a failed send with this URL-loading error code is tried again.
    static bool isRetried(int urlErrorCode);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mugzap
