#pragma once
// One Graph request: a path, a method and parameters, plus how it behaves in a
// batch. Copied when it is sent, so changing it afterwards changes nothing sent.

#include <optional>
#include <string>

#include "social/graph/graph_value.h"

namespace mugzap {

class KTFacebookRequest {
public:
    KTFacebookRequest() = default;
    explicit KTFacebookRequest(std::string graphPath) : graphPath_(std::move(graphPath)) {}

    static KTFacebookRequest requestWithGraphPath(std::string graphPath) {
        return KTFacebookRequest(std::move(graphPath));
    }
    // POST "/me/<namespace>:<action>".
    static KTFacebookRequest requestWithOpenGraphNamespace(const std::string& ns, const std::string& action);
    enum class OpenGraphAction { Like };
    // POST "/me/og.likes", the one built-in action.
    static KTFacebookRequest requestForOpenGraphAction(OpenGraphAction action);

    // An absent value removes the parameter.
    void addParameter(const std::string& key, std::optional<GraphParameterValue> value);
    void removeParameter(const std::string& key) { internalParameters_.erase(key); }
    const GraphParameters& parameters() const { return internalParameters_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    bool authenticate() const { return authenticate_; }
    void setAuthenticate(bool authenticate) { authenticate_ = authenticate; }
    bool omitResponseOnSuccess() const { return omitResponseOnSuccess_; }
    void setOmitResponseOnSuccess(bool omit) { omitResponseOnSuccess_ = omit; }
    const std::string& graphPath() const { return graphPath_; }
    void setGraphPath(std::string path) { graphPath_ = std::move(path); }
    const std::string& httpMethod() const { return httpMethod_; }
    void setHttpMethod(std::string method) { httpMethod_ = std::move(method); }

private:
    std::string name_;
    bool authenticate_ = true;
    bool omitResponseOnSuccess_ = true;
    GraphParameters internalParameters_;
    std::string graphPath_;
    std::string httpMethod_ = "GET";
};

}  // namespace mugzap
