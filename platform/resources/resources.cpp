#include "platform/resources/resources.h"

namespace mugzap {

std::filesystem::path pathForResource(const std::string& name, const std::string& type) {
    // Compiled in: the installed folder first, then the source tree this build came from
    // and the artwork drawn by the build.
    for (const char* folder : {MUGZAP_INSTALLED_RESOURCES, MUGZAP_SOURCE_RESOURCES, MUGZAP_BUILD_RESOURCES}) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / (name + "." + type);
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

}  // namespace mugzap
