/*
 * Fills the share screen's Facebook services with lambdas over one Graph client. Login forwards
 * the permission list and, on success, hands the client's token to handOff before telling the
 * screen. Posting builds a POST to /me/photos carrying the caption and the picture, and logout
 * forwards directly. The lambdas hold a raw pointer to the client, so it must outlive every screen
 * using these services.
 */
#include "sharing/facebook_sharing.h"

#include "social/graph/kt_facebook.h"

namespace mugzap {

void connectFacebookClient(ShareServices& services, KTFacebook& facebook, FacebookTokenHandOff handOff) {
    KTFacebook* client = &facebook;
    services.loginToFacebook = [client, handOff](const std::vector<std::string>& permissions,
                                                 std::function<void()> onSuccess,
                                                 std::function<void(const std::string&)> onError) {
        client->loginWithPermissions(
            permissions,
            [client, handOff, onSuccess] {
                // The token is handed off only when a hand-off was given and the client reports a
                // token, and this always happens before the screen hears of success.
                if (handOff && client->accessToken()) handOff(*client->accessToken());
                if (onSuccess) onSuccess();
            },
            [onError](const Error& error) {
                // Only the error's description reaches the screen, and an empty handler is
                // skipped.
                if (onError) onError(error.description);
            });
    };
    services.postPhotoToFacebook = [client](const std::string& message, const Image& picture,
                                            std::function<void()> onSuccess,
                                            std::function<void(const std::string&)> onError) {
        auto request = KTFacebookRequest::requestWithGraphPath("/me/photos");
        request.addParameter("message", message);
        // The picture goes as the request's file parameter, next to the caption under "message".
        request.addParameter("file", picture);
        request.setHttpMethod("POST");
        client->fetchRequest(
            request,
            [onSuccess](const nlohmann::json&) {
                if (onSuccess) onSuccess();
            },
            [onError](const Error& error) {
                if (onError) onError(error.description);
            });
    };
    services.logoutOfFacebook = [client] { client->logout(); };
}

}  // namespace mugzap
