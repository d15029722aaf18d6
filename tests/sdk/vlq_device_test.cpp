/*
 * Checks how VLQDevice turns device facts into the model, class and header texts the backend
 * receives, and how readDeviceFacts gathers those facts from firmware and system files. The device
 * tests build facts by hand. The fact-reading test writes its own firmware and os-release files in
 * a temporary folder and points DeviceFactSources at them. It checks the kernel release and MAC
 * address only loosely.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/host/device_facts.h"
#include "sdk/core/vlq_device.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// Only the product name and chassis are set, so codes missing from the table take the chassis as
// their class.
VLQDevice deviceWithCode(const std::string& code) {
    DeviceFacts facts;
    facts.productName = code;
    facts.chassis = "handset";
    return VLQDevice(facts);
}

TEST(VLQDevice, ProductCodesTheBackendKnows) {
    struct Case {
        const char* code;
        const char* model;
        const char* deviceClass;
    };
    // A known code gives family and name; a known family with an unlisted number reads Unknown;
    // codes outside the handheld families keep the chassis as their class.
    const Case cases[] = {
        {"iPad2,5", "iPad2,5/iPad mini 1G (WiFi)", "ipad"},
        {"iPhone4,1", "iPhone4,1/iPhone 4S", "iphone"},
        {"iPod5,1", "iPod5,1/iPod touch (5G)", "iphone"},
        {"iPhone9,9", "iPhone9,9/iPhone Unknown", "iphone"},
        {"AppleTV2,1", "AppleTV2,1/Apple TV Unknown", "handset"},
        // Other machines: the firmware's product name, and the chassis as the class.
        {"PinePhone", "PinePhone/Unknown Unknown", "handset"},
    };
    for (const Case& c : cases) {
        const VLQDevice device = deviceWithCode(c.code);
        EXPECT_EQ(device.model(), c.model);
        EXPECT_EQ(device.deviceClass(), c.deviceClass) << c.code;
    }
    EXPECT_EQ(VLQDevice::productLineFor("iPod5,1"), "iPod");
}

TEST(VLQDevice, HeaderTexts) {
    DeviceFacts facts;
    facts.productName = "Librem 5";
    facts.chassis = "handset";
    facts.systemVendor = "Purism";
    facts.osVersion = "12";
    facts.macAddress = "";
    facts.screen = ScreenFacts{2, 720, 1440};
    facts.localeIdentifier = "en_GB";
    facts.languageCode = "en";
    const VLQDevice device(facts);
    // No kernel release: the build is empty text.
    EXPECT_EQ(device.deviceHeader(),
              "platform=linux; class=handset; api=/12; vendor=purism; model=Librem 5/Unknown Unknown; "
              "screen=2/720x1440");
    EXPECT_EQ(device.localeHeader(), "en_GB/en");
    EXPECT_EQ(device.macAddress(), "");
    // The scale is printed without trailing zeros: 2 as 2, 1.5 as 1.5.
    EXPECT_EQ(VLQDevice::screenText(2, 640, 1136), "2/640x1136");
    EXPECT_EQ(VLQDevice::screenText(1.5, 1920, 1080), "1.5/1920x1080");
    EXPECT_EQ(VLQDevice::sdkBuild(), "101");
    EXPECT_EQ(device.info()["screen"], "2/720x1440");
    EXPECT_EQ(VLQDevice(DeviceFacts{}).screen(), "0/0x0");  // no display
}

TEST(VLQDevice, TimeZoneText) {
    struct Case {
        long seconds;
        const char* text;
    };
    // Seconds are divided by 3600 and printed signed with one decimal: 19800 is +5.5, 20700 (5.75
    // hours) prints as +5.8, and -12600 is -3.5.
    for (const Case& c :
         {Case{0, "+0.0"}, Case{19800, "+5.5"}, Case{-14400, "-4.0"}, Case{20700, "+5.8"}, Case{-12600, "-3.5"}})
        EXPECT_EQ(vlqTimeZoneText(c.seconds), c.text) << c.seconds;
}

TEST(DeviceFacts, ReadFromTheFirmwareAndTheSystem) {
    test::TemporaryDirectory folder;
    const auto dmi = folder.path() / "dmi";
    std::filesystem::create_directories(dmi);
    std::ofstream(dmi / "product_name") << "ThinkPad X13 Gen 2i\n";
    std::ofstream(dmi / "sys_vendor") << "LENOVO\n";
    // Chassis type 10 comes out as laptop, as checked below.
    std::ofstream(dmi / "chassis_type") << "10\n";
    std::ofstream(folder.path() / "os-release") << "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n";
    DeviceFactSources sources{dmi, folder.path() / "model", folder.path() / "os-release", folder.path() / "none",
                              false};
    DeviceFacts facts = readDeviceFacts(sources);
    EXPECT_EQ(facts.productName, "ThinkPad X13 Gen 2i");
    EXPECT_EQ(facts.systemVendor, "LENOVO");
    EXPECT_EQ(facts.chassis, "laptop");
    EXPECT_EQ(facts.osVersion, "12");
    EXPECT_TRUE(facts.kernelRelease && !facts.kernelRelease->empty());
    EXPECT_TRUE(facts.macAddress.empty() ||
                std::regex_match(facts.macAddress, std::regex("([0-9A-F]{2}:){5}[0-9A-F]{2}")))
        << facts.macAddress;

    // A phone: no DMI product, the device tree's model (NUL-terminated) instead.
    std::ofstream(dmi / "product_name") << "To be filled by O.E.M.\n";
    // The explicit length 23 keeps the trailing NUL in the file; the read must strip it.
    std::ofstream(folder.path() / "model", std::ios::binary) << std::string("Pine64 PinePhone (1.2)\0", 23);
    // Without a chassis_type file the chassis is empty.
    std::filesystem::remove(dmi / "chassis_type");
    facts = readDeviceFacts(sources);
    EXPECT_EQ(facts.productName, "Pine64 PinePhone (1.2)");
    EXPECT_EQ(facts.chassis, "");
}

TEST(DeviceFacts, ChassisAndLocale) {
    // Only listed types give a name; type 2 gives empty text.
    EXPECT_EQ(chassisForDmiType(3), "desktop");
    EXPECT_EQ(chassisForDmiType(9), "laptop");
    EXPECT_EQ(chassisForDmiType(30), "tablet");
    EXPECT_EQ(chassisForDmiType(2), "");
    struct Case {
        const char *all, *messages, *lang, *language;
        const char *locale, *code;
    };
    // The first non-empty locale source in argument order wins: C becomes en_US, and the encoding
    // and modifier are cut off. The language code comes from the first LANGUAGE-style entry, cut
    // to its language part, or else from the locale.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, "de_DE", "de"},
        {"", "fr_CA.UTF-8@euro", "de_DE.UTF-8", "fr:en", "fr_CA", "fr"},
        {"C", nullptr, nullptr, nullptr, "en_US", "en"},
        {nullptr, nullptr, nullptr, "pt_BR:pt", "en_US", "pt"},
    };
    for (const Case& c : cases) {
        const std::string locale = localeIdentifierFrom(c.all, c.messages, c.lang);
        EXPECT_EQ(locale, c.locale);
        EXPECT_EQ(languageCodeFrom(c.language, locale), c.code);
    }
}

}  // namespace
}  // namespace mugzap
