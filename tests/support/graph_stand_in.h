#pragma once
// A stand-in for the social network's Graph API and OAuth dialog on
// 127.0.0.1: the paths the Graph client, the login routes and the photo
// screens use, with generated albums, friends and photos. It checks the
// access token on every authenticated path, reads multipart bodies strictly and
// keeps what was posted so that tests can look at it. The program
// mugzap-graph-stand-in runs one for the demo.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/loopback_http_server.h"

namespace mugzap::test {

class GraphStandIn {
public:
    static constexpr const char* kUserId = "100001";
    static constexpr const char* kFirstToken = "STANDIN-TOKEN-1";
    static constexpr int kTokenLifetime = 5'183'999;  // seconds, as the extension answers

    struct Options {
        std::string appID = "413295872041659";
        std::string appSecret = "0123456789abcdef0123456789abcdef";
        int port = 0;
        // Whether posts and requests are kept for posts() and requests(); long runs do without.
        bool keepPosts = true;
        // A JPEG served as every full-size photo; none: a picture made for each photo.
        std::string fullSizePhotoFile;
        // Albums (id → number of photos) whose photos are served but which the albums list leaves out,
        // as a long album for the benchmarks.
        std::map<std::string, int> unlistedAlbums;
    };
    struct Post {
        std::string path;
        std::map<std::string, std::string> fields;  // text parts
        std::string jpeg;                           // the "file" part, when there is one
    };

    explicit GraphStandIn(Options options);
    GraphStandIn() : GraphStandIn(Options{}) {}

    int port() const { return server_->port(); }
    // "http://127.0.0.1:<port>/", the Graph base URL and the dialog host alike.
    std::string baseURL() const;

    // The next `times` requests for the path (as "/me/friends" or "/photo/album-3-1.jpg") fail
    // with a Graph error that is not a login error.
    void failRequests(const std::string& path, int times);

    // The given token is accepted from now on, or no longer.
    void acceptToken(const std::string& token);
    void revokeToken(const std::string& token);

    // What was posted to /me/photos and /me/feed, in order.
    std::vector<Post> posts() const;
    // The targets requested, in order ("GET /me?format=json&..."), and the multipart errors seen.
    std::vector<std::string> requests() const;
    std::vector<std::string> refusedBodies() const;

    // The albums: id → number of photos. The user and every friend but kFriendWithoutAlbums have them all.
    static const std::map<std::string, int>& albums();
    static constexpr const char* kFriendWithoutAlbums = "200009";
    // The friends: id and name, in the order the service answers.
    static const std::vector<std::pair<std::string, std::string>>& friends();

private:
    HttpExchangeResponse answer(const HttpExchangeRequest& request);
    HttpExchangeResponse route(const std::string& method, const std::string& path,
                               std::map<std::string, std::string> parameters, const std::string& jpeg);
    HttpExchangeResponse batch(const std::map<std::string, std::string>& parameters);
    HttpExchangeResponse dialog(const std::string& path, const std::map<std::string, std::string>& parameters);
    HttpExchangeResponse exchangeToken(const std::map<std::string, std::string>& parameters);
    std::optional<HttpExchangeResponse> refusedToken(const std::map<std::string, std::string>& parameters) const;
    bool failsNow(const std::string& path);
    HttpExchangeResponse picture(const std::string& path) const;

    Options options_;
    mutable std::mutex mutex_;
    std::set<std::string> tokens_;
    std::map<std::string, int> failures_;  // path → requests still to fail
    int issued_ = 1;
    int postCount_ = 0;
    std::vector<Post> posts_;
    std::vector<std::string> requests_, refused_;
    std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace mugzap::test
