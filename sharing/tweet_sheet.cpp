/*
 * Builds a tweet sheet and runs its Send and Cancel. send posts the text and picture through
 * TwitterUtil's signed request on another thread; back on the main thread it either finishes with
 * Done or stores an error and stays open. finish runs the completion at most once, and each state
 * change calls the change handler so the host can redraw or close.
 */
#include "sharing/tweet_sheet.h"

namespace mugzap {

std::shared_ptr<TweetSheet> TweetSheet::make(TwitterUtilServices services, TwitterAccount account,
                                             std::string initialText, Image picture,
                                             std::function<void(Result)> completion) {
    std::shared_ptr<TweetSheet> sheet(new TweetSheet());
    sheet->services_ = std::move(services);
    sheet->account_ = std::move(account);
    sheet->text_ = std::move(initialText);
    sheet->picture_ = std::move(picture);
    sheet->completion_ = std::move(completion);
    return sheet;
}

int TweetSheet::remainingCharacters() const {
    int count = 0;
    // Every byte but UTF-8 continuation bytes starts a character.
    for (const char c : text_)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    // Worked example: in "héllo" the é is two bytes, and its second byte is a continuation byte,
    // so count is 5 and 135 remain.
    return kMaximumLength - count;
}

void TweetSheet::send() {
    if (!canSend()) return;
    sending_ = true;
    errorText_.reset();
    changed();
    // A weak reference lets a sheet the host has already released ignore the late response instead
    // of being kept alive by it.
    std::weak_ptr<TweetSheet> weak = weak_from_this();
    TwitterUtil::perform(TwitterUtil::tweetRequest(services_, account_, picture_, text_), [weak](int status) {
        auto self = weak.lock();
        if (!self) return;
        self->sending_ = false;
        if (status >= 200 && status <= 299) return self->finish(Result::Done);
        self->errorText_ = "Error posting to Twitter";
        self->changed();
    });
}

void TweetSheet::cancel() {
    if (!finished_) finish(Result::Cancelled);
}

void TweetSheet::finish(Result result) {
    finished_ = true;
    // The completion is emptied before it is called, so it can run only once even if it calls back
    // into the sheet.
    if (auto completion = std::exchange(completion_, {})) completion(result);
    changed();
}

}  // namespace mugzap
