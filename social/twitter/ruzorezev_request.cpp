/*
 * Builds the URL and body of a REST request. The constructor fixes the hosts, and setEndpoint
 * joins a base with the endpoint. Parameters collect in a map until prepare, which adds ".json"
 * and writes either the query or the body with its Content-Type and Content-Length. Only after
 * that does KTOAuthRequest::prepare sign, so the signature covers the finished request.
 */
#include "social/twitter/ruzorezev_request.h"

#include "social/common/multipart_boundary.h"
#include "social/twitter/ruzorezev.h"

namespace mugzap {

namespace {

// ".json" goes before the first "?", or at the end, unless the URL has it already.
std::string withJsonSuffix(std::string url) {
    // A ".json" anywhere counts, even inside the query. For example, "users/show?x=1" becomes
    // "users/show.json?x=1".
    if (url.find(".json") != std::string::npos) return url;
    const auto question = url.find('?');
    if (question == std::string::npos) return url + ".json";
    return url.insert(question, ".json");
}

}  // namespace

RUZorezevRequest::RUZorezevRequest(const std::string& endpoint, int requestType)
    : RUZorezevRequest(endpoint, requestType, RUZorezev::sharedInstance().hosts()) {}

RUZorezevRequest::RUZorezevRequest(const std::string& endpoint, int requestType, RUZorezevHosts hosts)
    : hosts_(std::move(hosts)) {
    setEndpoint(endpoint);
    setRequestType(requestType);
}

void RUZorezevRequest::setEndpoint(const std::string& endpoint) {
    // Setting the same endpoint again keeps the URL. The empty-URL test lets the first call
    // through, even for an empty endpoint.
    if (!url.empty() && endpoint == endpoint_) return;
    endpoint_ = endpoint;
    std::string path = endpoint;
    if (hosts_.restBase.ends_with('/') && path.starts_with('/')) path.erase(0, 1);
    const std::string& base =
        endpoint.find("update_with_media") != std::string::npos ? hosts_.uploadBase : hosts_.restBase;
    url = base + path;
}

void RUZorezevRequest::setRequestType(int requestType) {
    requestType_ = requestType;
    // Any value other than POST gives the method "GET".
    httpMethod = requestType == POST ? "POST" : "GET";
}

void RUZorezevRequest::addParameter(RUZorezevParameterValue value, const std::string& key) {
    twitterParameters_.insert_or_assign(key, std::move(value));
}

void RUZorezevRequest::removeParameterWithKey(const std::string& key) { twitterParameters_.erase(key); }

void RUZorezevRequest::prepare() {
    // This is read before the suffix is added; inserting ".json" never adds a "?".
    const bool hadQuery = url.find('?') != std::string::npos;
    url = withJsonSuffix(url);
    if (requestType_ == GET) {
        const std::string query = generateGETParameters(twitterParameters_);
        // An empty query adds nothing; otherwise it is joined to an existing query with "&".
        if (!query.empty()) url += (hadQuery ? "&" : "?") + query;
    } else {
        if (needsMultipartBody(twitterParameters_)) {
            httpBody = generateMultipartPostBodyWithBoundary(twitterParameters_, kMultipartBoundary);
            setValueForHTTPHeaderField("multipart/form-data; boundary=" + std::string(kMultipartBoundary),
                                       "Content-Type");
        } else {
            const std::string form = generateGETParameters(twitterParameters_);
            httpBody.assign(form.begin(), form.end());
            setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        }
        // Set for both kinds of body, from the body's byte count.
        setValueForHTTPHeaderField(std::to_string(httpBody.size()), "Content-Length");
    }
    KTOAuthRequest::prepare();
}

}  // namespace mugzap
