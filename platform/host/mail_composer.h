#pragma once
// Mail: a message with a subject, a body and attachments handed to the
// user's mail client, which the user then sends from. On Linux the hand-off
// is xdg-email, and the client is whatever the desktop opens mailto: with.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/error.h"

namespace mugzap {

class UrlOpener;

inline constexpr const char* kMailErrorDomain = "com.mugzap.mail";

struct MailAttachment {
    std::vector<std::uint8_t> data;
    std::string mimeType;
    std::string fileName;
};

struct MailMessage {
    std::vector<std::string> toRecipients;
    std::string subject;
    std::string body;
    std::vector<MailAttachment> attachments;
};

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

class MailComposer {
public:
    virtual ~MailComposer() = default;
    // Whether there is a mail client to hand a message to.
    virtual bool canSendMail() const = 0;
    // Hands the message over; completion runs once on the main queue, with the error when it failed.
    virtual void compose(const MailMessage& message,
                         std::function<void(MailComposeResult, std::optional<Error>)> completion) = 0;
};

// xdg-email, run without blocking the main loop. Attachments are written into
// a private folder of their own under the cache folder, where the mail client
// reads them after xdg-email has returned; folders older than a day are cleared.
class XdgEmailComposer : public MailComposer {
public:
    explicit XdgEmailComposer(const UrlOpener& urls) : urls_(urls) {}
    bool canSendMail() const override;
    void compose(const MailMessage& message,
                 std::function<void(MailComposeResult, std::optional<Error>)> completion) override;

    // Where the attachment folders go.
    static std::filesystem::path attachmentsFolder();

private:
    const UrlOpener& urls_;
};

}  // namespace mugzap
