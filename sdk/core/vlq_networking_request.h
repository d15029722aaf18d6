#pragma once
// A request of the SDK's HTTP client: a URL request with parameters and
// headers that become a query string, a form body, a JSON body or a
// multipart body, and the handlers that hear how it goes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/error.h"
#include "platform/url_loading/url_request.h"
#include "sdk/core/vlq_networking_parameter.h"

namespace mugzap {

// A decoded response body: JSON, text, raw bytes, or nothing.
using VLQBody = std::variant<std::monostate, nlohmann::json, std::string, std::vector<std::uint8_t>>;

class VLQNetworkingRequest : public URLRequest {
public:
    // True cancels the request: no completion handler runs.
    using ResponseHandler = std::function<bool(const HTTPURLResponse& response)>;
    using CompletionHandler =
        std::function<void(const VLQBody& body, const HTTPURLResponse* response, const Error* error)>;
    // The request to send next, or none to stop silently.
    using RedirectHandler =
        std::function<std::optional<URLRequest>(const HTTPURLResponse* redirectResponse, const URLRequest& proposed)>;
    using ProgressHandler = std::function<void(float percent, std::int64_t received, std::int64_t expected)>;

    static std::shared_ptr<VLQNetworkingRequest> requestWithURL(const std::string& url);
    static std::shared_ptr<VLQNetworkingRequest> requestWithURL(const std::string& url, const std::string& requestType);
    static std::shared_ptr<VLQNetworkingRequest> requestWithURL(const std::string& url,
                                                                const nlohmann::json& dictionary);
    static std::shared_ptr<VLQNetworkingRequest> requestWithURL(const std::string& url, const std::string& requestType,
                                                                const nlohmann::json& dictionary);
    explicit VLQNetworkingRequest(const std::string& address, const std::string& requestType = "GET");

    // Parameters, in the order first added; a parameter replaces one with the same key.
    void addParameters(const nlohmann::json& dictionary);
    void addParameter(std::shared_ptr<VLQNetworkingParameter> parameter);
    void removeParameterWithKey(const std::string& key);
    const std::vector<std::shared_ptr<VLQNetworkingParameter>>& parameters() const { return parameters_; }
    bool isMultipart() const { return multipart_; }

    void setHeaders(const HTTPHeaders& headers) { headers_ = headers; }
    void addHeaderWithKey(const std::string& key, const std::string& value);
    void removeHeaderWithKey(const std::string& key);
    std::optional<std::string> headerForKey(const std::string& key) const;
    const std::optional<HTTPHeaders>& headers() const { return headers_; }

    std::optional<std::string> contentType() const { return headerForKey("Content-Type"); }
    void setContentType(const std::string& type) { addHeaderWithKey("Content-Type", type); }
    std::int64_t contentLength() const;
    void setContentLength(std::int64_t length) { addHeaderWithKey("Content-Length", std::to_string(length)); }
    std::optional<std::string> contentEncoding() const { return headerForKey("Content-Encoding"); }
    void setContentEncoding(const std::string& encoding) { addHeaderWithKey("Content-Encoding", encoding); }

    // An explicit body, sent as it is.
    void setPostBody(std::vector<std::uint8_t> body) { explicitBody_ = std::move(body); }
    // An explicit JSON body; it also makes the content type "application/json".
    void setJsonBody(nlohmann::json body);
    const std::optional<nlohmann::json>& jsonBody() const { return jsonBody_; }

    std::string queryString() const;
    std::vector<std::uint8_t> postBody() const;
    std::vector<std::uint8_t> generateJSONBody() const;
    // Puts parameters and headers (the shared ones first) into the URL request; run once, before sending.
    void prepare(const std::optional<HTTPHeaders>& sharedHeaders);

    ResponseHandler responseHandler;
    CompletionHandler completionHandler;
    RedirectHandler redirectHandler;
    ProgressHandler progressHandler;

private:
    std::vector<std::shared_ptr<VLQNetworkingParameter>> parameters_;
    bool multipart_ = false;
    std::optional<HTTPHeaders> headers_;
    std::optional<std::vector<std::uint8_t>> explicitBody_;
    std::optional<nlohmann::json> jsonBody_;
};

// True for the JSON and JavaScript content types whose bodies are JSON.
bool isJsonContentType(const std::string& contentType);

}  // namespace mugzap
