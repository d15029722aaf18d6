/*
 * Shows a tweet sheet in a compose window and keeps the two in step. The window's actions reach
 * the sheet through weak pointers, and the sheet's change handler updates the window's sending and
 * error state. The object holds itself through self_ until the sheet reports finished, then drops
 * that hold and the window on the next main-queue turn.
 */
#include "app/tweet_sheet_window.h"

#include "platform/gtk/tweet_compose_window.h"
#include "platform/runtime/main_queue.h"
#include "sharing/tweet_sheet.h"

namespace mugzap {

std::shared_ptr<TweetSheetWindow> TweetSheetWindow::present(Gtk::Window* parent, std::shared_ptr<TweetSheet> sheet) {
    std::shared_ptr<TweetSheetWindow> shown(new TweetSheetWindow());
    shown->sheet_ = sheet;
    TweetComposeWindow::Actions actions;
    std::weak_ptr<TweetSheet> weakSheet = sheet;
    // Each check stores the current text in the sheet before asking how many characters remain; a
    // sheet that is gone reports 0.
    actions.remainingCharacters = [weakSheet](const std::string& text) {
        auto held = weakSheet.lock();
        if (!held) return 0;
        held->setText(text);
        return held->remainingCharacters();
    };
    actions.send = [weakSheet](const std::string& text) {
        if (auto held = weakSheet.lock()) {
            held->setText(text);
            held->send();
        }
    };
    actions.cancel = [weakSheet] {
        if (auto held = weakSheet.lock()) held->cancel();
    };
    shown->window_ = std::make_unique<TweetComposeWindow>(parent, sheet->text(), sheet->picture(), std::move(actions));
    std::weak_ptr<TweetSheetWindow> weak = shown;
    sheet->setChangeHandler([weak] {
        if (auto me = weak.lock()) me->sheetChanged();
    });
    // This self-reference keeps the object alive after the caller drops the returned pointer.
    shown->self_ = shown;
    return shown;
}

TweetSheetWindow::~TweetSheetWindow() {
    // Detaches from the sheet, which is shared and may outlive this object.
    if (sheet_) sheet_->setChangeHandler({});
}

void TweetSheetWindow::sheetChanged() {
    if (!sheet_->isFinished()) {
        window_->setSending(sheet_->isSending());
        window_->setError(sheet_->errorText().value_or(""));
        return;
    }
    // The change may come from inside one of the window's own buttons: close on the next turn.
    MainQueue::shared().async([held = std::exchange(self_, nullptr)]() mutable {
        if (held) held->window_.reset();
    });
}

}  // namespace mugzap
