/*
 * The constructor fills a single InfoServices with the given services and with pointers to this
 * object's own mail and message composers; presentInfo hands a copy of it to each new info screen.
 */
#include "info/desktop_info.h"

namespace mugzap {

DesktopInfo::DesktopInfo(const ScreenContext& context, ProgressOverlay& overlay, Navigator& navigator,
                         KTFacebook* facebook, FacebookTokenHandOff registerFacebookToken)
    : mail_(*context.urls), messages_(*context.urls) {
    services_.context() = context;
    services_.overlay = &overlay;
    services_.navigator = &navigator;
    // services_ points at this object's own composers, so this DesktopInfo must outlive every info
    // screen it presents.
    services_.mail = &mail_;
    services_.messages = &messages_;
    services_.facebook = facebook;
    services_.registerFacebookToken = std::move(registerFacebookToken);
}

std::shared_ptr<InfoViewController> DesktopInfo::presentInfo() {
    auto info = InfoViewController::init(services_);
    // viewDidLoad must run before screen(), which hands on the window that viewDidLoad made.
    info->viewDidLoad();
    services_.navigator->presentModally(info->screen(), ModalTransitionStyle::CoverVertical, true);
    return info;
}

}  // namespace mugzap
