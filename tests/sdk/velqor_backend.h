#pragma once
// A stand-in of the maker's backend on 127.0.0.1: it answers the SDK's
// resources under /rest/v1/, checks the headers every SDK request carries
// and records what each request brought.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/stand_in_server.h"

namespace mugzap::test {

class VelqorBackend {
public:
    struct Request {
        std::string method;
        std::string resource;  // e.g. "track/app_start"
        std::map<std::string, std::string> query;
        std::map<std::string, std::string> headers;  // the X-Velqor-* headers and the content type
        nlohmann::json body;                         // the JSON body; null for none
        std::vector<std::string> headerProblems;     // what was missing or malformed
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };

    // port 0 takes a free one.
    explicit VelqorBackend(int port = 0);
    // The base URL the SDK takes: http://127.0.0.1:port/rest/v1/
    std::string baseURL() const { return server_.url("/rest/v1/"); }
    // The reply a resource gives from now on (start-up: an IDID; everything else: 200 with no body).
    void setReply(const std::string& resource, Reply reply);
    std::vector<Request> requests() const;
    std::vector<Request> requestsFor(const std::string& resource) const;

private:
    void record(const httplib::Request& req, httplib::Response& res);

    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<Request> requests_;
    StandInServer server_;
};

}  // namespace mugzap::test
