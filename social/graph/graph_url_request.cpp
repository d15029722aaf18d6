/*
 * Builds the HTTP requests that carry KTFacebookRequest values to the Graph base URL.
 * graphURLRequest adds format=json and, for an authenticated request with a token, access_token,
 * then puts the parameters in the query string for non-POST methods or in a multipart body for
 * POST. batchURLRequest turns each request into a JSON item with batchItem and posts them all
 * under one batch parameter, with the token sent once at the top level. Every request gets the
 * same timeout and cache policy from baseRequest.
 */
#include "social/graph/graph_url_request.h"

#include "social/common/multipart_boundary.h"
#include "social/graph/multipart_body.h"
#include "social/graph/query_encoding.h"

namespace mugzap {
namespace {

URLRequest baseRequest(std::string url, std::string method) {
    URLRequest request;
    request.url = std::move(url);
    request.httpMethod = std::move(method);
    request.timeoutInterval = kGraphRequestTimeout;
    // The local cache is ignored, so each call goes out to the service.
    request.cachePolicy = URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    return request;
}

Result<URLRequest> withMultipartBody(URLRequest request, const GraphParameters& parameters) {
    auto body = generatePOSTBodyWithBoundary(parameters, kMultipartBoundary);
    // A body that cannot be generated is passed on as the Result's error, and no request is built.
    if (!body) return body.error();
    request.httpBody = std::move(body).value();
    // The header names the same kMultipartBoundary that generated the body; if the two differ, the
    // parts cannot be split.
    request.setValueForHTTPHeaderField("multipart/form-data; boundary=" + std::string(kMultipartBoundary),
                                       "Content-Type");
    return request;
}

// "me/feed" gets '?', while "me?fields=id" already has a query and gets '&'.
char querySeparator(const std::string& path) { return path.find('?') == std::string::npos ? '?' : '&'; }

}  // namespace

std::string strippedGraphPath(const std::string& graphPath) {
    // "//me/friends" becomes "me/friends", so joining it to a base URL ending in "/" gives no
    // double slash; a path that is empty or only slashes gives "".
    const auto first = graphPath.find_first_not_of('/');
    return first == std::string::npos ? std::string() : graphPath.substr(first);
}

Result<URLRequest> graphURLRequest(const KTFacebookRequest& request, const std::string& baseURL,
                                   const std::optional<std::string>& token) {
    GraphParameters parameters = request.parameters();
    // insert_or_assign overrides any value the caller gave for format or access_token.
    parameters.insert_or_assign("format", std::string("json"));
    // A request that does not authenticate, or a session with no valid token, sends no
    // access_token at all.
    if (request.authenticate() && token) parameters.insert_or_assign("access_token", *token);
    const std::string path = strippedGraphPath(request.graphPath());
    if (request.httpMethod() == "POST") return withMultipartBody(baseRequest(baseURL + path, "POST"), parameters);
    // A GET for "/me" with fields=id becomes baseURL + "me?" + the encoded fields and format, with
    // the keys in sorted order.
    return baseRequest(baseURL + path + querySeparator(path) + generateGETParameters(parameters), request.httpMethod());
}

nlohmann::json batchItem(const KTFacebookRequest& request) {
    nlohmann::json item = nlohmann::json::object();
    item["method"] = request.httpMethod();
    if (!request.name().empty()) item["name"] = request.name();
    // The flag is written only when false; when true the key is left out of the item.
    if (!request.omitResponseOnSuccess()) item["omit_response_on_success"] = false;
    std::string path = strippedGraphPath(request.graphPath());
    if (request.httpMethod() == "POST") {
        item["relative_url"] = path;
        // POST items carry their parameters as a form-encoded body string; format and access_token
        // are not added per item.
        item["body"] = generateGETParameters(request.parameters());
    } else {
        // Parameters are appended only when present, so a GET with none has no trailing '?'.
        if (!request.parameters().empty()) path += querySeparator(path) + generateGETParameters(request.parameters());
        item["relative_url"] = path;
    }
    return item;
}

Result<URLRequest> batchURLRequest(const std::vector<KTFacebookRequest>& requests, const std::string& baseURL,
                                   const std::optional<std::string>& token) {
    GraphParameters parameters{{"format", std::string("json")}};
    // emplace is enough because the map holds only format at this point.
    if (token) parameters.emplace("access_token", *token);
    nlohmann::json batch = nlohmann::json::array();
    for (const auto& request : requests) batch.push_back(batchItem(request));
    parameters.emplace("batch", std::move(batch));
    // The batch is posted to the base URL itself, with no path.
    return withMultipartBody(baseRequest(baseURL, "POST"), parameters);
}

}  // namespace mugzap
