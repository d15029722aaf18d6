/*
 * Loads a picture by URL off the calling thread. A detached thread asks the shared cache first,
 * and on a miss queues a download that sends, decodes, caches and reports. The loader and its
 * threads share State only through weak pointers, so work that runs after the loader is gone does
 * nothing. Each report is posted to the main queue.
 */
#include "social/graph/kt_image_loader.h"

#include "platform/graphics/image_codec.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/operation_queue.h"
#include "platform/url_loading/url_cache.h"
#include "platform/url_loading/url_connection.h"
#include "platform/url_loading/url_error.h"

namespace mugzap {

// Shared, so that threads and queued operations can hold it weakly and learn when the loader is
// gone.
struct KTImageLoader::State {
    explicit State(URLCache& c) : cache(c) {}
    URLCache& cache;
    OperationQueue imageDownloadQueue{"com.ktlabs.imageloader", 1};
};

namespace {

void report(const KTImageLoaderHandler& handler, std::optional<Error> error, std::optional<Image> image,
            const std::string& url, bool fromCache) {
    // Captures copies, since the caller's arguments may be gone when the main queue runs it; an
    // empty handler is skipped.
    MainQueue::shared().async([=] {
        if (handler) handler(error, image, url, fromCache);
    });
}

URLRequest imageRequest(const std::string& url) {
    URLRequest request;
    request.url = url;
    request.maximumBodyLength = URLRequest::kPhotoMaximumBodyLength;
    return request;
}

void download(URLCache& cache, const URLRequest& request, const KTImageLoaderHandler& handler) {
    std::optional<Error> lastError;
    // With kMaximumAttempts 2, a retried error on the first send leads to a second send. If that
    // also fails, the loop ends and its error is reported. A non-retried error breaks out at once
    // and is reported the same way.
    for (int attempt = 0; attempt < KTImageLoader::kMaximumAttempts; ++attempt) {
        auto answer = sendSynchronousRequest(request);
        if (!answer) {
            lastError = answer.error();
            if (KTImageLoader::isRetried(answer.error().code)) continue;
            break;
        }
        // An empty body or a zero status is reported as a failed download, without another send.
        if (answer.value().data.empty() || answer.value().response.statusCode == 0)
            return report(handler,
                          Error{kKTImageLoaderErrorDomain, kKTImageLoaderDownloadFailed,
                                "The image failed to download."},
                          std::nullopt, request.url, false);
        auto image = decodeImage(answer.value().data);
        if (!image)
            return report(handler,
                          Error{kKTImageLoaderErrorDomain, kKTImageLoaderInvalidImageData, "Invalid image data"},
                          std::nullopt, request.url, false);
        cache.storeCachedResponse({answer.value().response, std::move(answer.value().data), 0}, request);
        return report(handler, std::nullopt, std::move(image).value(), request.url, false);
    }
    report(handler, lastError, std::nullopt, request.url, false);
}

}  // namespace

KTImageLoader::KTImageLoader(URLCache& cache) : state_(std::make_shared<State>(cache)) {}

KTImageLoader::~KTImageLoader() { cancelImageDownloads(); }

// Any code not listed, including codes this switch does not know, counts as passing and is
// retried.
bool KTImageLoader::isRetried(int code) {
    switch (code) {
        case kURLErrorBadURL:
        case kURLErrorUnsupportedURL:
        case kURLErrorRedirectToNonExistentLocation:
        case kURLErrorBadServerResponse:
        case kURLErrorFileDoesNotExist:
        case kURLErrorFileIsDirectory: return false;
        default: return true;
    }
}

void KTImageLoader::getImageAtURL(const std::string& url, KTImageLoaderHandler handler) {
    // Held weakly so the thread does not keep State alive; if the loader is destroyed before the
    // thread runs, nothing is looked up or reported.
    detachNewThread([weak = std::weak_ptr<State>(state_), url, handler = std::move(handler)] {
        auto state = weak.lock();
        if (!state) return;
        const URLRequest request = imageRequest(url);
        if (auto cached = state->cache.cachedResponseForRequest(request)) {
            auto image = decodeImage(cached->data);
            // A cached entry that does not decode is reported with no image and no error, and is
            // not downloaded again.
            return report(handler, std::nullopt, image ? std::optional<Image>(std::move(image).value()) : std::nullopt,
                          url, true);
        }
        state->imageDownloadQueue.addOperationWithBlock([weak, request, handler] {
            // Locked again when the operation runs, since the loader may have been destroyed while
            // the operation waited.
            if (auto alive = weak.lock()) download(alive->cache, request, handler);
        });
    });
}

void KTImageLoader::suspendImageDownloads() { state_->imageDownloadQueue.setSuspended(true); }
void KTImageLoader::resumeImageDownloads() { state_->imageDownloadQueue.setSuspended(false); }
void KTImageLoader::cancelImageDownloads() { state_->imageDownloadQueue.cancelAllOperations(); }
std::size_t KTImageLoader::queuedDownloadCount() const { return state_->imageDownloadQueue.operationCount(); }

}  // namespace mugzap
