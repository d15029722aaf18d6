/*
 * Extracts URL schemes, and checks or opens URLs either through GIO's default handlers or against
 * a fixed set of schemes that records what it opens.
 */
#include <gio/gio.h>

#include <algorithm>
#include <cctype>

#include "platform/host/url_opening.h"

namespace mugzap {

std::string urlScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    const bool valid = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                       std::all_of(scheme.begin(), scheme.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
    if (!valid) return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

bool DesktopUrlOpener::canOpenURL(const std::string& url) const {
    const std::string scheme = urlScheme(url);
    if (scheme.empty()) return false;
    GAppInfo* app = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    if (!app) return false;
    // Only the existence of a handler matters, so the reference is released at once.
    g_object_unref(app);
    return true;
}

bool DesktopUrlOpener::openURL(const std::string& url) {
    // Checked first, so a URL whose scheme has no handler is never passed to GIO.
    if (!canOpenURL(url)) return false;
    GError* error = nullptr;
    const bool opened = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
    // The error detail is dropped; only the boolean reaches the caller.
    if (error) g_error_free(error);
    return opened;
}

bool RecordingUrlOpener::canOpenURL(const std::string& url) const { return handledSchemes_.contains(urlScheme(url)); }

bool RecordingUrlOpener::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    // Only URLs with a handled scheme are recorded.
    opened_.push_back(url);
    return true;
}

}  // namespace mugzap
