// Text messages through the desktop's real sms: handler (GIO), in data folders of the
// test's own: a stand-in handler registered by its .desktop file, and none at all.
#include "platform/host/text_messages.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/host/url_opening.h"
#include "tests/support/desktop_handlers.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// Unreserved characters (letters, digits, '-', '_', '.', '~') pass through unchanged. Everything
// else, including space and '%' itself, becomes %XX, and non-ASCII text is escaped byte by byte
// from UTF-8, so "é" gives two escapes.
TEST(TextMessages, TheBodyTravelsPercentEncodedInTheSmsUri) {
    struct Case {
        const char* body;
        const char* uri;
    };
    for (const Case& c : {Case{"", "sms:?body="}, Case{"plain-text_1.~", "sms:?body=plain-text_1.~"},
                          Case{"a b&c=d?e#f", "sms:?body=a%20b%26c%3Dd%3Fe%23f"},
                          Case{"Mug Zap! é", "sms:?body=Mug%20Zap%21%20%C3%A9"}, Case{"50%", "sms:?body=50%25"}})
        EXPECT_EQ(smsURI(c.body), c.uri) << c.body;
}

TEST(TextMessages, WithAnSmsHandlerTheMessageIsHandedOverAndCountsAsSent) {
    test::TemporaryDirectory home;
    // Registers an "sms" handler under the temporary home, which makes canSendText true. The URI
    // the handler receives is read back with openedByHandler.
    test::useDesktopData(home.path(), "sms");
    DesktopUrlOpener urls;
    SmsUriComposer messages(urls);
    ASSERT_TRUE(messages.canSendText());
    std::optional<MessageComposeResult> result;
    messages.compose("Hilarious app: mugzap.github.io", [&](MessageComposeResult r) { result = r; });
    // The callback has already run when compose returns, and a successful hand-over counts as
    // Sent.
    EXPECT_EQ(result, MessageComposeResult::Sent);
    EXPECT_EQ(test::openedByHandler(home.path()), "sms:?body=Hilarious%20app%3A%20mugzap.github.io");
}

TEST(TextMessages, WithoutOneMessagesAreNotAccessible) {
    test::TemporaryDirectory home;
    // No handler is registered here, so canSendText is false and compose still calls back,
    // reporting Failed.
    test::useDesktopData(home.path());
    DesktopUrlOpener urls;
    SmsUriComposer messages(urls);
    EXPECT_FALSE(messages.canSendText());
    std::optional<MessageComposeResult> result;
    messages.compose("x", [&](MessageComposeResult r) { result = r; });
    EXPECT_EQ(result, MessageComposeResult::Failed);
}

}  // namespace
}  // namespace mugzap
