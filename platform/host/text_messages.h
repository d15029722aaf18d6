#pragma once
// Text messages: a body handed to the desktop's messaging application, which
// the user then sends from. Linux phone shells register a handler for sms:
// URIs; a desktop without one cannot send text messages.

#include <functional>
#include <string>

namespace mugzap {

class UrlOpener;

enum class MessageComposeResult { Cancelled, Sent, Failed };

class MessageComposer {
public:
    virtual ~MessageComposer() = default;
    // Whether there is an application to hand a message to.
    virtual bool canSendText() const = 0;
    // Hands the body over; completion runs once, before this returns.
    virtual void compose(const std::string& body, const std::function<void(MessageComposeResult)>& completion) = 0;
};

// The body as an sms: URI through the URL opener (GIO on the desktop). The
// handler taking the URI is as far as the application can see: that counts as sent.
class SmsUriComposer : public MessageComposer {
public:
    explicit SmsUriComposer(UrlOpener& urls) : urls_(urls) {}
    bool canSendText() const override;
    void compose(const std::string& body, const std::function<void(MessageComposeResult)>& completion) override;

private:
    UrlOpener& urls_;
};

// "sms:?body=" and the body, every byte outside the unreserved set percent-encoded (RFC 5724).
std::string smsURI(const std::string& body);

}  // namespace mugzap
