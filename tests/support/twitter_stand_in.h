#pragma once
// A stand-in for Twitter's OAuth and REST version 1 endpoints on 127.0.0.1.
// Every request must carry a valid OAuth 1.0a signature (checked with the
// server's own verifier), a timestamp within five minutes and a nonce not
// seen before; otherwise the answer is 401. What the client sent is kept for
// the test to look at.

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/stand_in_server.h"

namespace mugzap::test {

class TwitterStandIn {
public:
    static constexpr const char* kConsumerKey = "standin-consumer-key";
    static constexpr const char* kConsumerSecret = "standin consumer secret/+";
    static constexpr const char* kScreenName = "mugzap_tester";
    static constexpr const char* kUserID = "4242";

    struct Upload {
        std::string status;
        std::string media, mediaContentType, mediaFilename;
        std::string mediaName;
    };

    // port 0 takes a free one.
    explicit TwitterStandIn(int port = 0);

    std::string url(const std::string& path) const { return server_.url(path); }
    int requestCount() const { return server_.requestCount(); }
    int port() const { return server_.port(); }

    // An access token the server knows, as if the user had authorised the client before.
    std::pair<std::string, std::string> issueAccessToken();

    // The status /1/friendships/create.json answers with (200 unless set).
    void setFollowStatus(int status) { followStatus_ = status; }
    // Whether the access-token exchange insists on the verifier (it does unless told).
    void setRequireVerifier(bool require) { requireVerifier_ = require; }

    // What the server kept.
    std::vector<Upload> uploads() const;
    std::vector<std::string> follows() const;
    std::vector<std::string> statuses() const;
    // Why requests were refused, in order.
    std::vector<std::string> refusals() const;

private:
    struct Issued {
        std::string secret, verifier, callback;
        bool authorised = false;
    };
    struct Access {
        std::string secret;
    };

    // The token secret the request is signed with, or the refusal's reason.
    bool verify(const httplib::Request& request, bool tokenIsRequestToken, std::string* token, std::string* why);
    bool check(const httplib::Request& request, httplib::Response& response, bool tokenIsRequestToken,
               std::string* token = nullptr);
    void routes(httplib::Server& server);
    // A copy of what the server thread keeps, taken under the lock.
    template <typename T>
    T copied(const T& kept) const;

    mutable std::mutex mutex_;
    std::map<std::string, Issued> requestTokens_;
    std::map<std::string, Access> accessTokens_;
    std::set<std::string> nonces_;
    std::vector<Upload> uploads_;
    std::vector<std::string> follows_, statuses_, refusals_;
    int counter_ = 0;
    std::atomic<int> followStatus_{200};
    std::atomic<bool> requireVerifier_{true};
    StandInServer server_;
};

}  // namespace mugzap::test
