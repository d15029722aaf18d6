/*
 * A test double that records what the manager asks of a controller and replays the screens'
 * callbacks in order. "Will" callbacks and state changes mostly happen during the call itself.
 * Completions and "did" callbacks wait for a later main queue turn, via `later`, and are dropped
 * if the controller is gone by then. The presenter keeps every controller it makes and records the
 * loader's show and hide times.
 */
#pragma once
// A presentation without a screen: controllers that keep the drawer's and the
// modal screen's state, report every step to the manager as the screens do,
// and finish their transitions on the main queue's next turn, as an animation
// would. Tests press the close button and tap apps through them.

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/main_queue.h"
#include "sdk/promotions/vlq_promotion_app.h"
#include "sdk/promotions/vlq_promotion_grid.h"
#include "sdk/promotions/vlq_promotion_presenter.h"

namespace mugzap::test {

// `later` calls shared_from_this, so instances must be owned by a shared_ptr, as makeController
// ensures.
class FakePromotionController : public VLQPromotionController,
                                public std::enable_shared_from_this<FakePromotionController> {
public:
    FakePromotionController(std::shared_ptr<VLQPromotionApp> promotion, bool pullable,
                            VLQPromotionControllerDelegate& delegate)
        : promotion_(std::move(promotion)), pullable_(pullable), delegate_(delegate) {}

    std::shared_ptr<VLQPromotionApp> promotion() const override { return promotion_; }
    bool isOpen() const override { return open_; }
    bool isVisible() const override { return visible_; }
    bool isPullable() const override { return pullable_; }
    bool openAutomatically() const override { return openAutomatically_; }
    void setDismissCompletionHandler(Completion handler) override { dismissHandler_ = std::move(handler); }

    // Open and visible become true at once, with willOpen sent now. The completion and then
    // didOpen come on a later turn.
    void presentAnimated(bool, Completion completion) override {
        ++presents;
        open_ = true;
        visible_ = true;
        delegate_.pullableViewControllerWillOpen(*this);
        later([this, completion] {
            if (completion) completion();
            delegate_.pullableViewControllerDidOpen(*this);
        });
    }
    // The controller stays open until the later turn. There the completion runs first, so it still
    // sees the controller open. Afterwards the handle stays visible only when pullable.
    void dismissAnimated(bool, Completion completion) override {
        delegate_.pullableViewControllerWillClose(*this);
        later([this, completion] {
            if (completion) completion();
            open_ = false;
            visible_ = pullable_;
            delegate_.pullableViewControllerDidClose(*this);
        });
    }
    // Only the first call does anything; a repeat call does not run its completion. The completion
    // runs at once, before the open or handle transition finishes.
    void addToViewControllerWithCompletion(Completion completion, bool openAutomatically) override {
        if (added_) return;
        added_ = true;
        open_ = false;
        openAutomatically_ = openAutomatically;
        if (openAutomatically) presentAnimated(true, {});
        else showHandleAnimated(true, true, {});
        if (completion) completion();
    }
    // Does nothing, and skips the completion, when not pullable or already visible. That makes a
    // second show a no-op.
    void showHandleAnimated(bool, bool, Completion completion) override {
        if (!pullable_ || visible_) return;
        delegate_.pullableViewControllerWillShowHandle(*this);
        visible_ = true;
        open_ = false;
        later([this, completion] {
            if (completion) completion();
            delegate_.pullableViewControllerDidShowHandle(*this);
        });
    }
    // Here visibility is cleared before the completion runs, unlike dismiss, where the completion
    // still sees the old state.
    void hideHandleAnimated(bool, Completion completion) override {
        delegate_.pullableViewControllerWillHideHandle(*this);
        later([this, completion] {
            visible_ = false;
            if (completion) completion();
            delegate_.pullableViewControllerDidHideHandle(*this);
        });
    }
    // The grid replaces the current promotion. That changes which kind `latest` finds this
    // controller under.
    void reloadWithPromotion(const std::shared_ptr<VLQPromotionGrid>& grid) override {
        promotion_ = grid;
        ++reloads;
    }

    // The close button of the top bar.
    void pressClose() {
        if (dismissHandler_) dismissHandler_();
    }
    // A tap on the featured app (position 0) or on the list's n-th app (position n).
    void tapApp(const std::shared_ptr<VLQPromotionApp>& app, nlohmann::json parameters) {
        // Pullable controllers add whether they opened automatically, replacing any "auto" the
        // caller passed. The caller's own json is untouched, as it arrives by value.
        if (pullable_) parameters["auto"] = openAutomatically_;
        delegate_.openAppStoreLinkWithApp(app, parameters);
    }
    bool isAdded() const { return added_; }

    int reloads = 0;
    int presents = 0;

private:
    // Runs after the current turn, while this controller lives.
    void later(std::function<void()> work) {
        std::weak_ptr<FakePromotionController> weak = shared_from_this();
        MainQueue::shared().async([weak, work = std::move(work)] {
            // If the controller was destroyed before this turn, the work is dropped, along with
            // its completion and delegate calls.
            if (weak.lock()) work();
        });
    }

    std::shared_ptr<VLQPromotionApp> promotion_;
    bool pullable_;
    // Held by reference, so the delegate must outlive the controller.
    VLQPromotionControllerDelegate& delegate_;
    bool open_ = false;
    bool visible_ = false;
    bool added_ = false;
    bool openAutomatically_ = false;
    Completion dismissHandler_;
};

class FakePromotionPresenter : public VLQPromotionPresenter {
public:
    // Host and size are ignored. Keeping each controller in `made` holds it alive, so its deferred
    // work always runs while the presenter lives.
    std::shared_ptr<VLQPromotionController> makeController(const std::shared_ptr<VLQPromotionApp>& promotion,
                                                           const VLQPromotionHost&, bool pullable, Size,
                                                           VLQPromotionControllerDelegate& delegate) override {
        auto controller = std::make_shared<FakePromotionController>(promotion, pullable, delegate);
        made.push_back(controller);
        return controller;
    }
    void showScreenLoader() override {
        loaderShown = true;
        // Each call overwrites the time, so only the latest show and hide are kept.
        loaderShownAt = std::chrono::steady_clock::now();
    }
    void hideScreenLoader() override {
        loaderShown = false;
        loaderHiddenAt = std::chrono::steady_clock::now();
    }

    // The latest controller made for a kind of promotion.
    std::shared_ptr<FakePromotionController> latest(VLQPromotionKind kind) const {
        // Searches from newest to oldest and skips controllers without a promotion. Returns null
        // when no controller matches.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if ((*it)->promotion() && (*it)->promotion()->kind() == kind) return *it;
        return nullptr;
    }

    std::vector<std::shared_ptr<FakePromotionController>> made;
    bool loaderShown = false;
    std::optional<std::chrono::steady_clock::time_point> loaderShownAt, loaderHiddenAt;
};

}  // namespace mugzap::test
