#pragma once
// The share screen's Facebook row over the application's own Graph client:
// login with the permission list, the token handed to the maker SDK, the photo
// posted to /me/photos with its caption, and logout after a failed post.

#include <functional>
#include <string>

#include "sharing/share_view_controller.h"

namespace mugzap {

class KTFacebook;

// Hands a fresh login's token to the maker SDK (its shared identity); its answer is not awaited.
using FacebookTokenHandOff = std::function<void(const std::string& accessToken)>;

// Fills the screen's login, post and logout services. facebook outlives every screen made with them.
void connectFacebookClient(ShareServices& services, KTFacebook& facebook, FacebookTokenHandOff handOff);

}  // namespace mugzap
