// Blocking loads: the same exchanges as asynchronous ones, driven on the caller's thread.
#include <cmath>

#include "platform/url_loading/curl_transfer.h"
#include "platform/url_loading/redirects.h"
#include "platform/url_loading/url_connection.h"
#include "platform/url_loading/url_error.h"

namespace mugzap {

Result<URLResponseAndData> sendSynchronousRequest(const URLRequest& request) {
    URLRequest current = request;
    // With a limit of N, up to N+1 exchanges run, so N redirects are followed before the loop
    // gives up.
    for (int hop = 0; hop <= URLConnection::kMaximumRedirects; ++hop) {
        URLResponseAndData answer;
        url_loading::HopOutcome outcome;
        url_loading::TransferCallbacks callbacks;
        callbacks.onResponse = [&](HTTPURLResponse response) { answer.response = std::move(response); };
        callbacks.onData = [&](std::span<const std::uint8_t> data) {
            answer.data.insert(answer.data.end(), data.begin(), data.end());
        };
        callbacks.onDone = [&](url_loading::HopOutcome done) { outcome = std::move(done); };
        url_loading::CurlTransfer transfer(current, std::move(callbacks));
        // afterRedirect applies only from the second hop on, so a bad URL in the caller's own
        // request is reported as such.
        if (transfer.setupError())
            return hop > 0 ? url_loading::afterRedirect(*transfer.setupError()) : *transfer.setupError();
        // Without the main queue watching, curl's own stall limit stands in for the time-out.
        const long stallSeconds = std::max(1L, static_cast<long>(std::ceil(current.timeoutInterval)));
        curl_easy_setopt(transfer.handle(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(transfer.handle(), CURLOPT_LOW_SPEED_TIME, stallSeconds);
        // finish converts curl's result into the outcome that onDone stores above.
        transfer.finish(curl_easy_perform(transfer.handle()));
        if (outcome.error) return hop > 0 ? url_loading::afterRedirect(*outcome.error) : *outcome.error;
        if (!outcome.redirectLocation) return answer;
        if (auto refused = url_loading::refusedRedirect(current, *outcome.redirectLocation)) return *refused;
        // The status picks whether the method and body survive the hop.
        current = url_loading::redirectedRequest(current, outcome.response.statusCode, *outcome.redirectLocation);
    }
    return urlError(kURLErrorHTTPTooManyRedirects, "too many HTTP redirects");
}

}  // namespace mugzap
