/*
 * Builds sms: URIs and hands them to the URL opener as the way of sending text messages.
 */
#include "platform/host/text_messages.h"

#include "platform/host/url_opening.h"

namespace mugzap {

std::string smsURI(const std::string& body) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string uri = "sms:?body=";
    for (const char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes outside the unreserved set are encoded one at a time. "Hi there!" becomes
        // "sms:?body=Hi%20there%21", and the UTF-8 "é" becomes "%C3%A9".
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            uri += c;
        } else {
            uri += '%';
            uri += kDigits[byte >> 4];
            uri += kDigits[byte & 0xf];
        }
    }
    return uri;
}

bool SmsUriComposer::canSendText() const { return urls_.canOpenURL("sms:"); }

void SmsUriComposer::compose(const std::string& body, const std::function<void(MessageComposeResult)>& completion) {
    const bool handedOver = urls_.openURL(smsURI(body));
    // Cancelled is never reported; the result only says whether the opener took the URI.
    if (completion) completion(handedOver ? MessageComposeResult::Sent : MessageComposeResult::Failed);
}

}  // namespace mugzap
