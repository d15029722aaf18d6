#include "platform/url_loading/curl_transfer.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>

#include "platform/url_loading/url_error.h"

namespace mugzap::url_loading {

namespace {

// Easy handles are costly to make and keep their caches; finished ones wait here for the next exchange.
class HandlePool {
public:
    CURL* take() {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                CURL* easy = free_.back();
                free_.pop_back();
                return easy;
            }
        }
        return curl_easy_init();
    }
    void give(CURL* easy) {
        curl_easy_reset(easy);
        std::lock_guard lock(mutex_);
        if (free_.size() < kKept) {
            free_.push_back(easy);
            return;
        }
        curl_easy_cleanup(easy);
    }
    ~HandlePool() {
        // At exit: handles given back by a detached worker (an image download) are seen through the lock.
        std::lock_guard lock(mutex_);
        for (CURL* easy : free_) curl_easy_cleanup(easy);
    }

private:
    static constexpr std::size_t kKept = 8;
    std::mutex mutex_;
    std::vector<CURL*> free_;
};

HandlePool& handlePool() {
    static HandlePool pool;
    return pool;
}

}  // namespace

void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Made here, before the main queue's transfers, so that it outlives every transfer at exit.
        handlePool();
    });
}

namespace {

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool isFileUrl(const std::string& url) { return url.size() >= 7 && ::strncasecmp(url.c_str(), "file://", 7) == 0; }

bool isSupportedScheme(const std::string& url) {
    return isFileUrl(url) || ::strncasecmp(url.c_str(), "http://", 7) == 0 ||
           ::strncasecmp(url.c_str(), "https://", 8) == 0;
}

// A local file that cannot be loaded: missing, or a folder.
std::optional<Error> fileProblem(CURL* easy, const std::string& url) {
    int length = 0;
    char* decoded = curl_easy_unescape(easy, url.c_str() + 7, static_cast<int>(url.size() - 7), &length);
    std::string path(decoded ? decoded : "", static_cast<std::size_t>(decoded ? length : 0));
    curl_free(decoded);
    if (path.starts_with("localhost/")) path = path.substr(9);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return urlError(kURLErrorFileDoesNotExist, "The file does not exist.");
    if (S_ISDIR(info.st_mode)) return urlError(kURLErrorFileIsDirectory, "The file is a directory.");
    // Devices and pipes never end: /dev/zero would fill memory.
    if (!S_ISREG(info.st_mode)) return urlError(kURLErrorNoPermissionsToReadFile, "The file is not a regular file.");
    return std::nullopt;
}

// A header that would end its line early and start another one of the caller's making.
std::optional<Error> headerProblem(const HTTPHeaders& headers) {
    for (const auto& [name, value] : headers) {
        const bool badName = name.empty() || name.find_first_of(":\r\n") != std::string::npos;
        if (badName || value.find_first_of("\r\n") != std::string::npos)
            return urlError(kURLErrorBadURL,
                            "The header " + name.substr(0, name.find_first_of("\r\n")) + " has a line break in it.");
    }
    return std::nullopt;
}

}  // namespace

CurlTransfer::CurlTransfer(const URLRequest& request, TransferCallbacks callbacks)
    : request_(request), callbacks_(std::move(callbacks)), lastActivity_(std::chrono::steady_clock::now()) {
    ensureCurlInitialised();
    easy_ = handlePool().take();
    if (!easy_) {
        setupError_ = urlError(kURLErrorBadURL, "The request could not be made");
        return;
    }
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https,file");
    if (curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str()) != CURLE_OK || request_.url.empty()) {
        setupError_ = urlError(kURLErrorBadURL, "Bad URL: " + request_.url);
        return;
    }
    if (isFileUrl(request_.url)) {
        if ((setupError_ = fileProblem(easy_, request_.url))) return;
    }
    // Each redirect is a decision of the caller's, so curl never follows one by itself.
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
    const long timeoutMs = static_cast<long>(std::max(0.001, request_.timeoutInterval) * 1000);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // A server that trickles a byte now and then never stalls: the whole exchange has its limit too.
    const double resourceSeconds = std::clamp(request_.resourceTimeoutInterval, 0.001, 1e6);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(resourceSeconds * 1000));
    // An announced length over the limit fails at once; a decoded body is counted as it arrives.
    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request_.maximumBodyLength));
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);

    const std::string& method = request_.httpMethod;
    if (method == "HEAD") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || !request_.httpBody.empty()) {
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!request_.httpBody.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.httpBody.size()));
            static const char kNoBody[] = "";
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS,
                             request_.httpBody.empty() ? kNoBody
                                                       : reinterpret_cast<const char*>(request_.httpBody.data()));
        }
    }
    if ((setupError_ = headerProblem(request_.allHTTPHeaderFields))) return;
    // "Name:" alone would tell curl to leave the header out; "Name;" sends it with an empty value.
    for (const auto& [name, value] : request_.allHTTPHeaderFields)
        headerList_ = curl_slist_append(headerList_, (value.empty() ? name + ";" : name + ": " + value).c_str());
    // No "Expect: 100-continue" pause before bodies, and no body type curl would invent.
    headerList_ = curl_slist_append(headerList_, "Expect:");
    if (request_.valueForHTTPHeaderField("Content-Type").empty() && !request_.httpBody.empty())
        headerList_ = curl_slist_append(headerList_, "Content-Type:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    response_.url = request_.url;
}

CurlTransfer::~CurlTransfer() {
    if (easy_) handlePool().give(easy_);
    curl_slist_free_all(headerList_);
}

bool CurlTransfer::idleTooLong(std::chrono::steady_clock::time_point now) const { return now > idleDeadline(); }

std::chrono::steady_clock::time_point CurlTransfer::idleDeadline() const {
    // Bounded, so that an endless time-out still makes a point in time.
    constexpr double kLongest = 1e8;
    const double seconds = request_.timeoutInterval > 0 ? std::min(request_.timeoutInterval, kLongest) : 0.0;
    using Clock = std::chrono::steady_clock;
    return lastActivity_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::size_t CurlTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<CurlTransfer*>(self);
    t->lastActivity_ = std::chrono::steady_clock::now();
    t->headerLine(std::string_view(data, size * count));
    return size * count;
}

void CurlTransfer::headerLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // A new status line: a 1xx interim answer or the real one.
        response_.allHeaderFields.clear();
        const auto space = line.find(' ');
        int status = 0;
        if (space != std::string_view::npos)
            std::from_chars(line.data() + space + 1, line.data() + line.size(), status);
        response_.statusCode = status;
        return;
    }
    const std::string_view text = trim(line);
    if (text.empty()) {
        if (response_.statusCode >= 100 && response_.statusCode < 200) return;
        isRedirect_ = isRedirectStatus(response_.statusCode) && !response_.valueForHTTPHeaderField("Location").empty();
        if (!isRedirect_) deliverHeadIfNeeded();
        return;
    }
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view value = trim(text.substr(colon + 1));
    auto [it, inserted] = response_.allHeaderFields.try_emplace(std::string(trim(text.substr(0, colon))), value);
    if (!inserted) it->second.append(", ").append(value);
}

void CurlTransfer::deliverHeadIfNeeded() {
    if (headDelivered_) return;
    headDelivered_ = true;
    if (isFileUrl(request_.url)) {
        // Files have no head of their own: say what a server would.
        response_.statusCode = 200;
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
            response_.allHeaderFields["Content-Length"] = std::to_string(length);
    }
    if (callbacks_.onResponse) callbacks_.onResponse(response_);
}

std::size_t CurlTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<CurlTransfer*>(self);
    const std::size_t n = size * count;
    t->lastActivity_ = std::chrono::steady_clock::now();
    if (t->isRedirect_) return n;  // the body of a redirect is not the caller's
    t->deliverHeadIfNeeded();
    t->bodyLength_ += n;
    if (t->bodyLength_ > t->request_.maximumBodyLength) {
        t->bodyTooLong_ = true;
        return 0;  // curl stops here, before the rest is inflated
    }
    if (n > 0 && t->callbacks_.onData) t->callbacks_.onData({reinterpret_cast<const std::uint8_t*>(data), n});
    return n;
}

Error CurlTransfer::errorFor(CURLcode result) const {
    const std::string detail = errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(result));
    switch (result) {
        case CURLE_URL_MALFORMAT: return urlError(kURLErrorBadURL, "Bad URL: " + detail);
        case CURLE_UNSUPPORTED_PROTOCOL:
            // For a scheme we speak, curl says this of an answer that is not HTTP at all.
            if (isSupportedScheme(request_.url))
                return urlError(kURLErrorBadServerResponse, "The server answered badly: " + detail);
            return urlError(kURLErrorUnsupportedURL, "Unsupported URL: " + detail);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return urlError(kURLErrorCannotFindHost, "A server with the specified hostname could not be found.");
        case CURLE_COULDNT_CONNECT: return urlError(kURLErrorCannotConnectToHost, "Could not connect to the server.");
        case CURLE_OPERATION_TIMEDOUT: return urlError(kURLErrorTimedOut, "The request timed out.");
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING: return urlError(kURLErrorNetworkConnectionLost, "The network connection was lost.");
        case CURLE_BAD_CONTENT_ENCODING:
            return urlError(kURLErrorCannotDecodeContentData, "The body could not be decoded: " + detail);
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2: return urlError(kURLErrorBadServerResponse, "The server answered badly: " + detail);
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
            return urlError(kURLErrorSecureConnectionFailed, "A secure connection could not be made: " + detail);
        case CURLE_FILE_COULDNT_READ_FILE:
            return fileProblem(easy_, request_.url).value_or(urlError(kURLErrorFileDoesNotExist, detail));
        default: return urlError(kURLErrorBadServerResponse, detail);
    }
}

void CurlTransfer::finish(CURLcode result, std::optional<Error> forced) {
    if (finished_) return;
    finished_ = true;
    HopOutcome outcome;
    if (forced) {
        outcome.error = std::move(forced);
    } else if (bodyTooLong_ || result == CURLE_FILESIZE_EXCEEDED) {
        outcome.error =
            urlError(kURLErrorDataLengthExceedsMaximum,
                     "The response is longer than " + std::to_string(request_.maximumBodyLength) + " bytes.");
    } else if (result != CURLE_OK) {
        outcome.error = errorFor(result);
    } else if (isRedirect_) {
        char* location = nullptr;
        if (curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location && *location)
            outcome.redirectLocation = location;
        else outcome.error = urlError(kURLErrorRedirectToNonExistentLocation, "The redirect leads nowhere.");
    } else {
        deliverHeadIfNeeded();  // an answer without a body still has a head
    }
    outcome.response = std::move(response_);  // the last word on it
    if (callbacks_.onDone) callbacks_.onDone(std::move(outcome));
}

}  // namespace mugzap::url_loading
