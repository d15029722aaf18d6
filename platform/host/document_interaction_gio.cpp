/*
 * Carries out DesktopDocumentInteraction through GIO. It picks one application for the file, by
 * URL scheme when the type identifier maps to one and otherwise by the file's default handler,
 * then launches it with the file. The annotation is not read. GObjectPtr releases each GIO object
 * with g_object_unref when it leaves scope.
 */
#include <gio/gio.h>

#include "platform/host/document_interaction.h"

namespace mugzap {

namespace {

struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, ObjectDeleter>;

// The default application for the file: the owner of its type's URL scheme, else by content type.
GObjectPtr<GAppInfo> applicationFor(const DocumentHandOff& document, GFile* file) {
    if (const std::string scheme = urlSchemeForTypeIdentifier(document.typeIdentifier); !scheme.empty())
        return GObjectPtr<GAppInfo>(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
    // A null handler makes presentOpenInMenu return false without launching anything.
    return GObjectPtr<GAppInfo>(g_file_query_default_handler(file, nullptr, nullptr));
}

}  // namespace

std::string urlSchemeForTypeIdentifier(const std::string& typeIdentifier) {
    // Only these two identifiers map to a scheme; every other one gives empty.
    if (typeIdentifier == "com.instagram.photo" || typeIdentifier == "com.instagram.exclusivegram") return "instagram";
    return {};
}

bool DesktopDocumentInteraction::presentOpenInMenu(const DocumentHandOff& document) {
    GObjectPtr<GFile> file(g_file_new_for_path(document.file.c_str()));
    auto app = applicationFor(document, file.get());
    if (!app) return false;
    // A one-element GList built on the stack, because the launch call takes its files as a list.
    GList files{file.get(), nullptr, nullptr};
    GError* error = nullptr;
    const bool launched = g_app_info_launch(app.get(), &files, nullptr, &error);
    if (error) g_error_free(error);
    return launched;
}

}  // namespace mugzap
