/*
 * Carries out XdgEmailComposer. compose checks the recipients, writes the attachments to a new
 * folder under the cache folder, builds an xdg-email command line and starts it as a GSubprocess
 * without waiting. The completion travels in a heap Running object to onFinished, which reports
 * Sent on a clean exit and Failed otherwise. Failures found before the process starts are posted
 * to the main queue, so the completion never runs inside compose. Writing attachments also clears
 * folders older than kAttachmentLifetime.
 */
#include <gio/gio.h>
#include <stdlib.h>

#include <chrono>
#include <memory>

#include "platform/storage/files.h"
#include "platform/host/mail_composer.h"
#include "platform/runtime/main_queue.h"
#include "platform/host/url_opening.h"
#include "platform/storage/xdg_dirs.h"

namespace mugzap {

namespace {

constexpr auto kAttachmentLifetime = std::chrono::hours(24);

Error mailError(int code, std::string description) { return Error{kMailErrorDomain, code, std::move(description)}; }

// Clears the attachment folders of earlier messages once their mail client has long read them.
void removeOldAttachmentFolders(const std::filesystem::path& folder) {
    std::error_code ignored;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const auto written = entry.last_write_time(ignored);
        // An entry whose time cannot be read is kept. Example: a folder last written 25 hours ago
        // is removed, and one written 23 hours ago stays.
        if (!ignored && now - written > kAttachmentLifetime) std::filesystem::remove_all(entry.path(), ignored);
    }
}

// A new folder only this user can read, holding the attachments under their own names.
Result<std::vector<std::filesystem::path>> writeAttachments(const std::vector<MailAttachment>& attachments) {
    // With no attachments, no folder is made and no clearing happens.
    if (attachments.empty()) return std::vector<std::filesystem::path>{};
    const auto parent = XdgEmailComposer::attachmentsFolder();
    if (parent.empty()) return mailError(ENOENT, "No folder of the user's own to keep the attachments in");
    std::error_code made;
    std::filesystem::create_directories(parent, made);
    if (made) return mailError(made.value(), "Cannot make " + parent.string() + ": " + made.message());
    removeOldAttachmentFolders(parent);
    std::string pattern = (parent / "message-XXXXXX").string();
    // mkdtemp replaces the X's in pattern in place and makes the folder with owner-only
    // permissions, so pattern then holds the folder's path.
    if (!::mkdtemp(pattern.data())) return mailError(errno, "Cannot make a folder in " + parent.string());
    std::vector<std::filesystem::path> files;
    for (const MailAttachment& attachment : attachments) {
        // Only the last part of the name: an attachment never lands outside its folder.
        const auto name = std::filesystem::path(attachment.fileName).filename();
        // Example: "../x.jpg" becomes "x.jpg", while "a/.." becomes ".." and is refused.
        if (name.empty() || name == "." || name == "..") return mailError(EINVAL, "Bad attachment name");
        const auto file = std::filesystem::path(pattern) / name;
        if (auto error = writeFileAtomically(file, attachment.data)) return *error;
        files.push_back(file);
    }
    return files;
}

struct Running {
    std::function<void(MailComposeResult, std::optional<Error>)> completion;
};

void onFinished(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes ownership of the Running that compose allocated, so it is freed on both outcomes.
    std::unique_ptr<Running> running(static_cast<Running*>(data));
    GError* error = nullptr;
    // Succeeds only when xdg-email exited with status zero.
    if (g_subprocess_wait_check_finish(G_SUBPROCESS(source), result, &error)) {
        running->completion(MailComposeResult::Sent, std::nullopt);
    } else {
        Error failure = mailError(error ? error->code : -1,
                                  std::string("xdg-email failed: ") + (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
        running->completion(MailComposeResult::Failed, failure);
    }
    // Releases the process that compose created and never released.
    g_object_unref(source);
}

}  // namespace

std::filesystem::path XdgEmailComposer::attachmentsFolder() {
    const std::filesystem::path cache = cacheDirectory();
    // An empty cache folder gives an empty path, which writeAttachments turns into an ENOENT
    // error.
    return cache.empty() ? cache : cache / "mail";
}

bool XdgEmailComposer::canSendMail() const {
    gchar* program = g_find_program_in_path("xdg-email");
    const bool found = program != nullptr;
    g_free(program);
    // Needs both xdg-email on PATH and something that opens mailto: URLs.
    return found && urls_.canOpenURL("mailto:");
}

void XdgEmailComposer::compose(const MailMessage& message,
                               std::function<void(MailComposeResult, std::optional<Error>)> completion) {
    // Captures completion by reference and moves it into the posted closure. Each early return
    // below calls fail once, so the completion is used once.
    auto fail = [&](Error error) {
        MainQueue::shared().async([completion = std::move(completion), error = std::move(error)] {
            completion(MailComposeResult::Failed, error);
        });
    };

    for (const auto& recipient : message.toRecipients) {
        // A leading "-" xdg-email would read as an option; a "mailto:…?attach=…" it would
        // follow, attaching any file named there; and a line end has no place in an address.
        const bool bad =
            recipient.empty() || recipient.front() == '-' || recipient.find_first_of(":?&\r\n") != std::string::npos;
        if (bad) return fail(mailError(EINVAL, "Bad recipient: " + recipient));
    }
    auto files = writeAttachments(message.attachments);
    if (!files) return fail(files.error());
    std::vector<std::string> args = {"xdg-email", "--utf8", "--subject", message.subject, "--body", message.body};
    for (const auto& file : files.value()) {
        args.push_back("--attach");
        args.push_back(file.string());
    }
    args.insert(args.end(), message.toRecipients.begin(), message.toRecipients.end());
    std::vector<const gchar*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    // argv points into args, which stays alive until g_subprocess_newv has returned, and ends with
    // the null that the call needs.
    argv.push_back(nullptr);

    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error);
    if (!process) {
        Error failure = mailError(error ? error->code : -1,
                                  std::string("Cannot run xdg-email: ") + (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
        return fail(std::move(failure));
    }
    // Ownership of Running passes to onFinished, which deletes it.
    g_subprocess_wait_check_async(process, nullptr, onFinished, new Running{std::move(completion)});
}

}  // namespace mugzap
