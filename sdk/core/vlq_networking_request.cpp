/*
 * Assembles an SDK request from its parameters and headers into the URL request that is sent.
 * Parameters sit in a vector, where a new one replaces any with the same key in place, and a file
 * parameter switches the request to a multipart POST. Everything is applied in prepare. Requests
 * that are neither POST nor multipart get a query string appended to the URL. All others get a
 * body from postBody, which tries explicit, JSON, form and multipart forms in that order, plus
 * Content-Length and Content-Type headers. Header lookups go through an optional map created on
 * first write.
 */
#include "sdk/core/vlq_networking_request.h"

#include <algorithm>
#include <charconv>

namespace mugzap {

// Matches by prefix, so a type followed by parameters, such as application/json; charset=utf-8,
// still counts.
bool isJsonContentType(const std::string& type) {
    for (const char* prefix : {"application/json", "text/json", "application/javascript", "text/javascript"})
        if (type.starts_with(prefix)) return true;
    return false;
}

std::shared_ptr<VLQNetworkingRequest> VLQNetworkingRequest::requestWithURL(const std::string& url) {
    return std::make_shared<VLQNetworkingRequest>(url);
}

std::shared_ptr<VLQNetworkingRequest> VLQNetworkingRequest::requestWithURL(const std::string& url,
                                                                           const std::string& requestType) {
    return std::make_shared<VLQNetworkingRequest>(url, requestType);
}

std::shared_ptr<VLQNetworkingRequest> VLQNetworkingRequest::requestWithURL(const std::string& url,
                                                                           const nlohmann::json& dictionary) {
    // A dictionary without a method is sent as GET, so its entries end up in the query string.
    return requestWithURL(url, "GET", dictionary);
}

std::shared_ptr<VLQNetworkingRequest> VLQNetworkingRequest::requestWithURL(const std::string& url,
                                                                           const std::string& requestType,
                                                                           const nlohmann::json& dictionary) {
    auto request = std::make_shared<VLQNetworkingRequest>(url, requestType);
    request->addParameters(dictionary);
    return request;
}

VLQNetworkingRequest::VLQNetworkingRequest(const std::string& address, const std::string& requestType) {
    url = address;
    httpMethod = requestType;
}

void VLQNetworkingRequest::addParameters(const nlohmann::json& dictionary) {
    // Anything but a JSON object is ignored. Each entry becomes a Value parameter, nested objects
    // and arrays included, and a null entry yields a valueless parameter that still replaces an
    // earlier one with that key.
    if (!dictionary.is_object()) return;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
        addParameter(VLQNetworkingParameter::parameterWithValue(it.value(), it.key()));
}

void VLQNetworkingRequest::addParameter(std::shared_ptr<VLQNetworkingParameter> parameter) {
    if (!parameter) return;
    if (parameter->type() == VLQNetworkingParameterType::File) {
        // Once set, multipart_ and POST stay even if the file parameter is later removed or
        // replaced.
        multipart_ = true;
        httpMethod = "POST";
    }
    auto same = std::find_if(parameters_.begin(), parameters_.end(),
                             [&](const auto& p) { return p->key() == parameter->key(); });
    // Replacement keeps the old position, so query and body order follows first insertion.
    if (same != parameters_.end()) *same = std::move(parameter);
    else parameters_.push_back(std::move(parameter));
}

void VLQNetworkingRequest::removeParameterWithKey(const std::string& key) {
    std::erase_if(parameters_, [&](const auto& p) { return p->key() == key; });
}

void VLQNetworkingRequest::addHeaderWithKey(const std::string& key, const std::string& value) {
    if (!headers_) headers_.emplace();
    (*headers_)[key] = value;
}

void VLQNetworkingRequest::removeHeaderWithKey(const std::string& key) {
    if (headers_) headers_->erase(key);
}

std::optional<std::string> VLQNetworkingRequest::headerForKey(const std::string& key) const {
    if (!headers_ || headers_->empty()) return std::nullopt;
    auto it = headers_->find(key);
    if (it == headers_->end()) return std::nullopt;
    return it->second;
}

std::int64_t VLQNetworkingRequest::contentLength() const {
    // A missing header reads as 0; from_chars stops at the first non-digit and leaves 0 when
    // nothing parses, so "12abc" gives 12 and "abc" gives 0.
    const std::string text = headerForKey("Content-Length").value_or("0");
    std::int64_t length = 0;
    std::from_chars(text.data(), text.data() + text.size(), length);
    return length;
}

void VLQNetworkingRequest::setJsonBody(nlohmann::json body) {
    // An equal body returns early, before the content type is set again.
    if (jsonBody_ && *jsonBody_ == body) return;
    jsonBody_ = std::move(body);
    setContentType("application/json");
}

std::string VLQNetworkingRequest::queryString() const {
    std::string query;
    for (const auto& p : parameters_) {
        auto pair = p->pairedValue();
        if (!pair) continue;
        // Valueless and file parameters were skipped above, so & only separates real pairs: a=1
        // and b="x y" give a=1&b=x%20y.
        if (!query.empty()) query += '&';
        query += *pair;
    }
    return query;
}

std::vector<std::uint8_t> VLQNetworkingRequest::generateJSONBody() const {
    nlohmann::json object = nlohmann::json::object();
    if (jsonBody_) {
        // An explicit JSON body wins outright. Parameters are used only without one, and file
        // parameters add nothing because their value is empty.
        object = *jsonBody_;
    } else {
        for (const auto& p : parameters_)
            if (p->value()) object[p->key()] = *p->value();
    }
    const std::string text = object.dump();
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> VLQNetworkingRequest::postBody() const {
    // Order of precedence: explicit bytes, then a JSON content type, then a form body for
    // non-multipart requests, then multipart parts.
    if (explicitBody_) return *explicitBody_;
    if (isJsonContentType(contentType().value_or(""))) return generateJSONBody();
    if (!multipart_) {
        const std::string query = queryString();
        return {query.begin(), query.end()};
    }
    std::vector<std::uint8_t> body;
    for (const auto& p : parameters_)
        if (auto part = p->multipartValue()) body.insert(body.end(), part->begin(), part->end());
    // The closing delimiter carries two extra dashes after the boundary.
    const std::string closing = std::string("\r\n--") + kVLQMultipartBoundary + "--\r\n";
    body.insert(body.end(), closing.begin(), closing.end());
    return body;
}

void VLQNetworkingRequest::prepare(const std::optional<HTTPHeaders>& sharedHeaders) {
    // Methods other than POST, such as PUT, also carry their parameters in the URL unless the
    // request is multipart.
    if (httpMethod != "POST" && !multipart_) {
        const std::string query = queryString();
        // Adds ? or & depending on whether the URL already has a query.
        if (!query.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + query;
    } else {
        httpBody = postBody();
        // Content-Length and Content-Type are written into headers_ here, which is why the header
        // copy below must come after this branch.
        setContentLength(static_cast<std::int64_t>(httpBody.size()));
        // Multipart overrides any content type set earlier, because the boundary named here must
        // match the one in the parts.
        if (multipart_) setContentType(std::string("multipart/form-data; boundary=") + kVLQMultipartBoundary);
        else if (!contentType()) setContentType("application/x-www-form-urlencoded");
    }
    if (sharedHeaders)
        for (const auto& [name, value] : *sharedHeaders) allHTTPHeaderFields[name] = value;
    // The request's own headers are copied last, so they win over shared headers with the same
    // name.
    if (headers_)
        for (const auto& [name, value] : *headers_) allHTTPHeaderFields[name] = value;
}

}  // namespace mugzap
