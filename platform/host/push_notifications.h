#pragma once
// Push notifications through UnifiedPush: a distributor on the session bus
// (a D-Bus name beginning "org.unifiedpush.Distributor.") registers the
// application and hands it an endpoint URL, which serves as its push token.
// Without a bus or a distributor nothing is registered and nothing is said.

#include <functional>
#include <memory>
#include <string>

namespace mugzap {

inline constexpr const char* kUnifiedPushDistributorPrefix = "org.unifiedpush.Distributor.";
inline constexpr const char* kUnifiedPushDistributorPath = "/org/unifiedpush/Distributor";
inline constexpr const char* kUnifiedPushDistributorInterface = "org.unifiedpush.Distributor1";
inline constexpr const char* kUnifiedPushConnectorPath = "/org/unifiedpush/Connector";
inline constexpr const char* kUnifiedPushConnectorInterface = "org.unifiedpush.Connector1";

class PushRegistration {
public:
    // serviceName: the application's own name on the session bus, where the distributor
    // calls back. onEndpoint runs on the main queue for every endpoint the distributor gives.
    static std::unique_ptr<PushRegistration> registerForRemoteNotifications(
        const std::string& serviceName, std::function<void(const std::string& endpoint)> onEndpoint);
    virtual ~PushRegistration() = default;
};

}  // namespace mugzap
