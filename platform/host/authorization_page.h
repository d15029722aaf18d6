#pragma once
// The screen of a web authorisation: a bar with a title, a Cancel button and
// an activity indicator over a web page. Every page load is put to the
// delegate before it starts, so that a callback URL can be caught instead of
// loaded. Main thread only.

#include <memory>
#include <string>

namespace mugzap {

class AuthorizationPageDelegate {
public:
    virtual ~AuthorizationPageDelegate() = default;
    // Whether the page may load url; false leaves the load to the delegate.
    virtual bool authorizationPageShouldStartLoad(const std::string& url) = 0;
    virtual void authorizationPageDidStartLoad() {}
    virtual void authorizationPageDidFinishLoad() {}
    // The user pressed Cancel.
    virtual void authorizationPageDidCancel() = 0;
};

class AuthorizationPage {
public:
    virtual ~AuthorizationPage() = default;
    // Shows the screen, modally; the page keeps only a weak hold on the delegate.
    virtual void present(const std::string& title, std::weak_ptr<AuthorizationPageDelegate> delegate) = 0;
    virtual void loadURL(const std::string& url) = 0;
    virtual void setActivityIndicatorAnimating(bool animating) = 0;
    // Takes the screen away.
    virtual void close() = 0;
};

}  // namespace mugzap
