/*
 * Serves the SDK's resources from a local HTTP server, recording each request and answering with a
 * canned reply for each resource. The constructor registers a POST and a GET route under /rest/v1/
 * for each entry of kResources and seeds replies for start-up and the two promotion views;
 * setReply replaces a reply later. record copies the method, resource, query, selected headers and
 * parsed body of each request, checks the required headers against headerRule, and appends the
 * result under the mutex that requests() also takes.
 */
#include "tests/sdk/velqor_backend.h"

#include <regex>

namespace mugzap::test {

namespace {

// Only these resources have routes, so a request to any other path never reaches record and is not
// recorded.
constexpr const char* kResources[] = {"track/app_start",        "fad/register_push",       "fad/register_email",
                                      "core/register_facebook", "track/dc_click",          "track/promo_click",
                                      "promotions/present",     "promotions/interstitial", "promotions/grid"};

// The headers every SDK request carries, with the form each value takes.
const std::pair<const char*, std::regex>& headerRule(std::size_t i) {
    // A function-local static, so each regex is compiled once on first use; callers pass an index
    // below kHeaderRules, which must equal the eight entries here.
    static const std::pair<const char*, std::regex> rules[] = {
        {"X-Velqor-Build", std::regex("101")},
        {"X-Velqor-Idid", std::regex(".*")},
        {"X-Velqor-Timezone", std::regex("[+-][0-9]+\\.[0-9]")},
        {"X-Velqor-Device",
         std::regex("platform=linux; class=[^;]*; api=[^;]*/[^;]*; vendor=[^;]*; model=[^;]*/[^;]* [^;]*; "
                    "screen=[0-9.]+/[0-9]+x[0-9]+")},
        {"X-Velqor-Locale", std::regex("[^/]+/[^/]+")},
        {"X-Velqor-App", std::regex(".+")},
        {"X-Velqor-Secret", std::regex(".+")},
        {"X-Velqor-Session", std::regex("[0-9a-f]{32}")},
    };
    return rules[i];
}
constexpr std::size_t kHeaderRules = 8;

}  // namespace

VelqorBackend::VelqorBackend(int port)
    : server_(
          [this](httplib::Server& s) {
              for (const char* resource : kResources) {
                  const std::string path = std::string("/rest/v1/") + resource;
                  s.Post(path, [this](const httplib::Request& req, httplib::Response& res) { record(req, res); });
                  s.Get(path, [this](const httplib::Request& req, httplib::Response& res) { record(req, res); });
              }
          },
          port) {
    // Start-up returns an IDID by default, and the two promotion views answer 204 with no body;
    // any resource without an entry gets an empty 200 from record.
    replies_["track/app_start"] = {200, R"({"idid": "idid-from-backend", "user_registered": false})"};
    replies_["promotions/interstitial"] = {204, "", ""};
    replies_["promotions/grid"] = {204, "", ""};
}

void VelqorBackend::setReply(const std::string& resource, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[resource] = std::move(reply);
}

std::vector<VelqorBackend::Request> VelqorBackend::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<VelqorBackend::Request> VelqorBackend::requestsFor(const std::string& resource) const {
    std::vector<Request> found;
    for (auto& request : requests())
        if (request.resource == resource) found.push_back(request);
    return found;
}

void VelqorBackend::record(const httplib::Request& req, httplib::Response& res) {
    Request request;
    request.method = req.method;
    // Assumes the path starts with /rest/v1/, which holds for every route registered in the
    // constructor.
    request.resource = req.path.substr(std::string("/rest/v1/").size());
    for (const auto& [key, value] : req.params) request.query[key] = value;
    for (const auto& [key, value] : req.headers)
        if (key.starts_with("X-Velqor-") || key == "Content-Type") request.headers[key] = value;
    // cpp-httplib drops a header line with an empty value: the IDID header reads as empty then.
    if (!req.has_header("X-Velqor-Idid")) request.headers["X-Velqor-Idid"] = "";
    // The IDID rule is skipped because an absent IDID header is already filled in as empty, and
    // its pattern accepts any value.
    for (std::size_t i = 0; i < kHeaderRules; ++i) {
        const auto& [name, form] = headerRule(i);
        if (std::string(name) == "X-Velqor-Idid") continue;
        if (!req.has_header(name)) request.headerProblems.push_back(std::string(name) + " missing");
        else if (!std::regex_match(req.get_header_value(name), form))
            request.headerProblems.push_back(std::string(name) + ": " + req.get_header_value(name));
    }
    // The debug header is optional: it is checked only when present, and then its value must be
    // exactly true.
    if (req.has_header("X-Velqor-Debug") && req.get_header_value("X-Velqor-Debug") != "true")
        request.headerProblems.push_back("X-Velqor-Debug: " + req.get_header_value("X-Velqor-Debug"));
    // Parsing with exceptions off turns a malformed body into a discarded JSON value instead of
    // throwing; an empty body leaves the null default.
    if (!req.body.empty()) request.body = nlohmann::json::parse(req.body, nullptr, false);
    // One lock covers both the reply lookup and the append, so setReply and requests() on the test
    // thread never see a half-updated state.
    std::lock_guard lock(mutex_);
    const auto found = replies_.find(request.resource);
    const Reply reply = found == replies_.end() ? Reply{200, "", ""} : found->second;
    requests_.push_back(std::move(request));
    res.status = reply.status;
    // An empty reply body sends no content at all, which the 204 defaults use.
    if (!reply.body.empty()) res.set_content(reply.body, reply.contentType);
}

}  // namespace mugzap::test
