#pragma once
// The maker's sister app: what the prompts and the sister-app buttons do.

#include <functional>
#include <string>

namespace mugzap {

class UrlOpener;
class UsageAnalytics;

inline constexpr const char* kSisterAppUrl = "mugzaptrade://";
inline constexpr const char* kSisterAppItunesId = "651409413";

// Logs the click, then opens the sister app when it is installed and its store page otherwise.
void openSisterApp(UrlOpener* urls, UsageAnalytics* analytics,
                   const std::function<void(const std::string&)>& switchToAppStoreWithItunesID);

}  // namespace mugzap
