#pragma once
// A modal window holding a web view, under a title bar with Cancel and a
// spinner: what a sign-in page is shown in. The owner decides every load the
// view is about to start and hears when loads start, finish or fail.

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/error.h"

namespace mugzap {

enum class WebNavigationType { LinkClicked, FormSubmitted, Other };

class WebDialogDelegate {
public:
    virtual ~WebDialogDelegate() = default;
    // Whether the view may load url; a refused load is not a failure.
    virtual bool webViewShouldStartLoad(const std::string& url, WebNavigationType type) = 0;
    virtual void webViewDidStartLoad() = 0;
    virtual void webViewDidFinishLoad() = 0;
    virtual void webViewDidFailLoad(const Error& error) = 0;
    virtual void cancelPressed() = 0;
};

class WebDialog {
public:
    virtual ~WebDialog() = default;
    virtual void loadURL(const std::string& url) = 0;
    virtual void setSpinnerAnimating(bool animating) = 0;
    virtual bool isSpinnerAnimating() const = 0;
    // Takes the window away; the delegate hears nothing more.
    virtual void close() = 0;
};

// Shows a new dialog with the title; it tells the delegate as long as both live.
using WebDialogPresenter =
    std::function<std::unique_ptr<WebDialog>(const std::string& title, std::weak_ptr<WebDialogDelegate> delegate)>;

}  // namespace mugzap
