#pragma once
// Opening URLs in other applications, and asking whether any can open one.

#include <set>
#include <string>
#include <vector>

namespace mugzap {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether an installed application handles the URL's scheme.
    virtual bool canOpenURL(const std::string& url) const = 0;
    // Hands the URL to its application; false when none took it.
    virtual bool openURL(const std::string& url) = 0;
};

// The desktop's handlers, as GIO knows them from the installed .desktop files.
class DesktopUrlOpener : public UrlOpener {
public:
    bool canOpenURL(const std::string& url) const override;
    bool openURL(const std::string& url) override;
};

// For hosts without a desktop: the schemes it is told are handled, and a record of what was opened.
class RecordingUrlOpener : public UrlOpener {
public:
    explicit RecordingUrlOpener(std::set<std::string> handledSchemes = {"http", "https"})
        : handledSchemes_(std::move(handledSchemes)) {}
    bool canOpenURL(const std::string& url) const override;
    bool openURL(const std::string& url) override;
    const std::vector<std::string>& openedURLs() const { return opened_; }

private:
    std::set<std::string> handledSchemes_;
    std::vector<std::string> opened_;
};

// The scheme of a URL ("mugzaptrade" of "mugzaptrade://"), lower-cased; empty when it has none.
std::string urlScheme(const std::string& url);

}  // namespace mugzap
