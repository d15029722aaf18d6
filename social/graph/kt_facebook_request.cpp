/*
 * Builds Open Graph action requests as POSTs under /me, and edits the request's parameter map.
 */
#include "social/graph/kt_facebook_request.h"

namespace mugzap {

KTFacebookRequest KTFacebookRequest::requestWithOpenGraphNamespace(const std::string& ns, const std::string& action) {
    // Namespace "cooking" and action "bake" give "/me/cooking:bake".
    KTFacebookRequest request("/me/" + ns + ":" + action);
    request.setHttpMethod("POST");
    return request;
}

KTFacebookRequest KTFacebookRequest::requestForOpenGraphAction(OpenGraphAction) {
    KTFacebookRequest request("/me/og.likes");
    request.setHttpMethod("POST");
    return request;
}

void KTFacebookRequest::addParameter(const std::string& key, std::optional<GraphParameterValue> value) {
    // A present value replaces any earlier one under the key.
    if (value) internalParameters_.insert_or_assign(key, std::move(*value));
    else internalParameters_.erase(key);
}

}  // namespace mugzap
