#include "platform/resources/resources.h"

namespace mugzap {

namespace {

// Compiled in: the installed folder first, then the source tree this build came from
// and the artwork drawn by the build.
template <typename Test>
std::filesystem::path firstResource(const std::string& relative, Test test) {
    for (const char* folder : {MUGZAP_INSTALLED_RESOURCES, MUGZAP_SOURCE_RESOURCES, MUGZAP_BUILD_RESOURCES}) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / relative;
        std::error_code error;
        if (test(candidate, error)) return candidate;
    }
    return {};
}

}  // namespace

std::filesystem::path pathForResource(const std::string& name, const std::string& type) {
    return firstResource(name + "." + type, [](const std::filesystem::path& p, std::error_code& e) {
        return std::filesystem::is_regular_file(p, e);
    });
}

std::filesystem::path pathForResourceFolder(const std::string& name) {
    return firstResource(name, [](const std::filesystem::path& p, std::error_code& e) {
        return std::filesystem::is_directory(p, e);
    });
}

}  // namespace mugzap
