#pragma once
// The tweet sheet: our own compose window's logic. It holds the text (at most
// 140 characters), the picture, and the account it posts with; Send posts
// through a signed request and Cancel gives up. The host draws it and closes
// it when the completion has run.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/image.h"
#include "sharing/twitter_util.h"

namespace mugzap {

class TweetSheet : public std::enable_shared_from_this<TweetSheet> {
public:
    enum class Result { Cancelled, Done };
    static constexpr int kMaximumLength = 140;

    static std::shared_ptr<TweetSheet> make(TwitterUtilServices services, TwitterAccount account,
                                            std::string initialText, Image picture,
                                            std::function<void(Result)> completion);

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const Image& picture() const { return picture_; }
    const TwitterAccount& account() const { return account_; }
    // Characters (Unicode code points) still free; negative when the text is too long.
    int remainingCharacters() const;
    bool canSend() const { return !sending_ && !finished_ && remainingCharacters() >= 0; }
    bool isSending() const { return sending_; }
    // What went wrong with the last Send, shown in the sheet, which stays open.
    const std::optional<std::string>& errorText() const { return errorText_; }

    void send();
    void cancel();
    bool isFinished() const { return finished_; }
    // Called after every change of sending, error or finish, for the host to redraw or close.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    TweetSheet() = default;
    void finish(Result result);
    void changed() const {
        if (changed_) changed_();
    }

    TwitterUtilServices services_;
    TwitterAccount account_;
    std::string text_;
    Image picture_;
    std::function<void(Result)> completion_;
    std::function<void()> changed_;
    std::optional<std::string> errorText_;
    bool sending_ = false;
    bool finished_ = false;
};

}  // namespace mugzap
