#pragma once
// Handing a file to another application ("open in"): the file, the type of
// document it is, and annotation data for the receiving application.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mugzap {

struct DocumentHandOff {
    std::filesystem::path file;
    // A type identifier such as "com.instagram.photo".
    std::string typeIdentifier;
    std::map<std::string, std::string> annotation;
};

class DocumentInteraction {
public:
    virtual ~DocumentInteraction() = default;
    // Offers the file to the applications that take its type; false when none does.
    virtual bool presentOpenInMenu(const DocumentHandOff& document) = 0;
};

// The desktop's applications, through GIO. A type identifier that belongs to
// one application is sent to the application that handles that
// application's URL scheme ("com.instagram.photo": the "instagram" handler);
// any other file goes to the default application for its content type.
// Desktop applications take files on their command line and have no place
// for annotation data, so it stays with the hand-off.
class DesktopDocumentInteraction : public DocumentInteraction {
public:
    bool presentOpenInMenu(const DocumentHandOff& document) override;
};

// For hosts without a desktop: records what was handed over.
class RecordingDocumentInteraction : public DocumentInteraction {
public:
    bool presentOpenInMenu(const DocumentHandOff& document) override {
        handedOff.push_back(document);
        return true;
    }
    std::vector<DocumentHandOff> handedOff;
};

// The URL scheme of the application that owns a type identifier; empty when none does.
std::string urlSchemeForTypeIdentifier(const std::string& typeIdentifier);

}  // namespace mugzap
