/*
 * Registers the user with the backend and reads the stored record back. Each registration checks
 * the IDID and its own parameters at once, then sends a JSON POST through fetchVelqorRequest,
 * which waits for start-up. A 2xx reply marks the user registered, stores the prepared record in
 * the shared pasteboard and saves it.
 */
#include "sdk/core/vlq_user.h"

#include "platform/runtime/console.h"
#include "sdk/core/vlq_error.h"
#include "sdk/core/vlq_networking.h"
#include "sdk/core/vlq_pasteboard.h"
#include "sdk/core/vlq_private.h"

namespace mugzap {

void VLQUser::registerUser(const std::string& fullName, const std::string& email, Completion completionHandler) {
    // Checked here as well as in fetchVelqorRequest, so a missing IDID fails before the parameters
    // are looked at.
    if (auto error = context_.pasteboard.validateIDID()) {
        if (completionHandler) completionHandler(error);
        return;
    }
    nlohmann::json parameters = {{"idid", context_.pasteboard.IDID()}};
    if (!email.empty()) parameters["email"] = email;
    // With an empty e-mail only "idid" is present, so the size is 1 and the missing-parameters
    // error quotes that object.
    if (parameters.size() < 2) {
        if (completionHandler)
            completionHandler(vlqError(kVLQErrorMissingParameters, "Error: Too few parameters: " + parameters.dump()));
        return;
    }
    send("fad/register_email", parameters, VLQUserObject::initWithFullName(fullName, email),
         std::move(completionHandler));
}

void VLQUser::registerFacebookToken(const std::string& token, const std::string& appID, Completion completionHandler) {
    if (auto error = context_.pasteboard.validateIDID()) {
        if (completionHandler) completionHandler(error);
        return;
    }
    // Both values are needed, so this check also applies to registerVelqorFacebookToken, which
    // passes the context's application ID.
    if (token.empty() || appID.empty()) {
        if (completionHandler) completionHandler(vlqError(kVLQErrorMissingParameters, "Required parameters missing!"));
        return;
    }
    send("core/register_facebook", {{"facebook_token", token}, {"facebook_app_id", appID}},
         VLQUserObject::initWithFacebookToken(token, appID), std::move(completionHandler));
}

void VLQUser::registerVelqorFacebookToken(const std::string& token, Completion completionHandler) {
    registerFacebookToken(token, context_.velqorFacebookAppID, std::move(completionHandler));
}

void VLQUser::send(const std::string& resource, const nlohmann::json& parameters, VLQUserObject onSuccess,
                   Completion completion) {
    private_.fetchVelqorRequest(
        private_.jsonPost(resource, parameters),
        [this, user = std::move(onSuccess),
         completion = std::move(completion)](const VLQBody& body, const HTTPURLResponse* response, const Error* error) {
            if (vlqSucceeded(response) && !error) {
                context_.pasteboard.setUserRegistered(true);
                // Replaces the whole stored record, so a token registration keeps no earlier name
                // or e-mail.
                context_.pasteboard.setUser(user);
                // The result is not checked; saveValues logs a failed write itself, and the record
                // stays in memory.
                context_.pasteboard.saveValues();
                if (completion) completion(std::nullopt);
                return;
            }
            // A status of 0 stands for no response; it is logged together with the body text.
            const int status = response ? response->statusCode : 0;
            const std::string text = vlqBodyText(body);
            VLQ_LOG("ERROR: A non-succesful status code was returned from server (%d): %s", status, text.c_str());
            if (!completion) return;
            // A transport error is passed through; otherwise the error text carries the status and
            // the body.
            if (error) completion(*error);
            else
                completion(
                    vlqError(kVLQErrorHTTPStatus, "Error: A non-succesful status code was returned from server (" +
                                                      std::to_string(status) + "): " + text));
        });
}

bool VLQUser::isRegistered() const { return context_.pasteboard.isUserRegistered(); }

std::optional<VLQUserObject> VLQUser::userInfo() const { return context_.pasteboard.user(); }

std::optional<std::string> VLQUser::velqorFacebookToken() const {
    const auto& user = context_.pasteboard.user();
    if (!user) return std::nullopt;
    // Looked up under the context's application ID, so a token that another of the maker's apps
    // registered under that ID is found here.
    const auto it = user->facebookTokens.find(context_.velqorFacebookAppID);
    if (it == user->facebookTokens.end()) return std::nullopt;
    return it->second;
}

}  // namespace mugzap
