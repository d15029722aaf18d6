// vlq-bundle: builds a preloaded promotion bundle from a promotion's JSON and
// a folder of images, every file encrypted with the bundle password, or
// checks that an existing bundle decrypts whole.
//
//   vlq-bundle build PROMOTION.json IMAGES OUT.bundle
//   vlq-bundle check BUNDLE...
//
// Exit status 0 on success, 1 when a bundle cannot be built or is faulty,
// 64 for a usage error.

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/files.h"
#include "sdk/promotions/vlq_promotion_bundle.h"
#include "sdk/promotions/vlq_promotion_images.h"

namespace {

constexpr int kUsage = 64;

int usage(const char* problem) {
    std::fprintf(stderr,
                 "vlq-bundle: %s\nusage: vlq-bundle build PROMOTION.json IMAGES OUT.bundle\n"
                 "       vlq-bundle check BUNDLE...\n",
                 problem);
    return kUsage;
}

int build(const std::string& jsonFile, const std::string& images, const std::string& out) {
    auto text = mugzap::readFile(jsonFile);
    if (!text) {
        std::fprintf(stderr, "vlq-bundle: cannot read %s: %s\n", jsonFile.c_str(), text.error().description.c_str());
        return 1;
    }
    auto promotion = nlohmann::json::parse(text.value().begin(), text.value().end(), nullptr, false);
    if (!promotion.is_object()) {
        std::fprintf(stderr, "vlq-bundle: %s is not a JSON object\n", jsonFile.c_str());
        return 1;
    }
    if (auto error = mugzap::vlqBuildBundle(promotion, images, out, mugzap::kVLQBundlePassword)) {
        std::fprintf(stderr, "vlq-bundle: %s\n", error->description.c_str());
        return 1;
    }
    return 0;
}

int check(const std::vector<std::string>& bundles) {
    int status = 0;
    for (const auto& bundle : bundles) {
        for (const auto& problem : mugzap::vlqCheckBundle(bundle, mugzap::kVLQBundlePassword)) {
            std::fprintf(stderr, "%s: %s\n", bundle.c_str(), problem.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("no command");
    if (args[0] == "build") {
        if (args.size() != 4) return usage("build takes PROMOTION.json IMAGES OUT.bundle");
        return build(args[1], args[2], args[3]);
    }
    if (args[0] == "check") {
        if (args.size() < 2) return usage("check takes at least one bundle");
        return check({args.begin() + 1, args.end()});
    }
    return usage(("unknown command: " + args[0]).c_str());
}
