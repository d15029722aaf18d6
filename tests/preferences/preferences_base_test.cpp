/*
 * Tests PreferencesBase, static typed accessors over the process's standard user defaults, where
 * every value is stored as text. Setters format numbers and booleans into strings. Getters return
 * the default only when a key is absent; otherwise they parse the text from its start, so a
 * present value that is not a number reads as 0. A global test environment points the config
 * folder at a temporary directory before any test runs, because the standard defaults open only
 * once.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/preferences_base.h"
#include "platform/storage/user_defaults.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// The standard user defaults open once per process: point them at a
// temporary config folder before any test touches them.
class TemporaryConfigHome : public ::testing::Environment {
public:
    // Runs before the first test, ahead of any use of the standard user defaults.
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1); }

private:
    // Lives as long as the environment, which gtest keeps until the end of the run.
    test::TemporaryDirectory folder_;
};

// Registered during static initialisation, so the environment is in place before the tests run.
const auto* const kConfigHome = ::testing::AddGlobalTestEnvironment(new TemporaryConfigHome);

TEST(PreferencesBase, TypedSettersStoreTheseTexts) {
    struct Case {
        const char* key;
        void (*set)(const std::string&);
        const char* stored;
    };
    // The minimum int is written as -2147483647 - 1 because 2147483648 alone does not fit in an
    // int. Doubles get six decimals, so 1e-9 stores as all zeros; booleans store as YES and NO.
    const Case cases[] = {
        {"string", [](const std::string& k) { PreferencesBase::setString(k, " as is "); }, " as is "},
        {"int", [](const std::string& k) { PreferencesBase::setInt(k, -2147483647 - 1); }, "-2147483648"},
        {"double", [](const std::string& k) { PreferencesBase::setDouble(k, 0.5); }, "0.500000"},
        {"tiny double", [](const std::string& k) { PreferencesBase::setDouble(k, 1e-9); }, "0.000000"},
        {"long long", [](const std::string& k) { PreferencesBase::setLongLong(k, 9007199254740993LL); },
         "9007199254740993"},
        {"yes", [](const std::string& k) { PreferencesBase::setBool(k, true); }, "YES"},
        {"no", [](const std::string& k) { PreferencesBase::setBool(k, false); }, "NO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set(c.key);
        EXPECT_EQ(PreferencesBase::get(c.key), c.stored);
        // The same text is visible directly in the user defaults as a string value.
        EXPECT_EQ(standardUserDefaults().objectForKey(c.key), DefaultsValue(std::string(c.stored)));
    }
}

TEST(PreferencesBase, DoublesOfAnySizeKeepEveryDigit) {
    // "%f" writes every digit before the point: 1e100 takes 101 of them.
    for (const double value : {1e100, -1e100, 1.7976931348623157e308}) {
        SCOPED_TRACE(value);
        PreferencesBase::setDouble("large", value);
        const std::string stored = PreferencesBase::get("large").value_or("");
        EXPECT_TRUE(stored.ends_with(".000000")) << stored;
        EXPECT_EQ(PreferencesBase::getDouble("large", 0), value);
    }
}

TEST(PreferencesBase, DefaultsApplyOnlyToAbsentKeys) {
    EXPECT_EQ(PreferencesBase::get("absent"), std::nullopt);
    EXPECT_EQ(PreferencesBase::get("absent", "fallback"), "fallback");
    EXPECT_EQ(PreferencesBase::getInt("absent", 7), 7);
    EXPECT_EQ(PreferencesBase::getDouble("absent", 2.5), 2.5);
    EXPECT_EQ(PreferencesBase::getLongLong("absent", -9), -9);
    EXPECT_TRUE(PreferencesBase::getBool("absent", true));
    EXPECT_FALSE(PreferencesBase::getBool("absent", false));

    PreferencesBase::setString("not a number", "abc");
    EXPECT_EQ(PreferencesBase::get("not a number", "fallback"), "abc");
    // The key is present but not a number, so the numeric getters return 0, not the default.
    EXPECT_EQ(PreferencesBase::getInt("not a number", 7), 0);
    EXPECT_EQ(PreferencesBase::getDouble("not a number", 2.5), 0.0);
    EXPECT_EQ(PreferencesBase::getLongLong("not a number", -9), 0);
}

TEST(PreferencesBase, NumbersAreReadFromTheStartOfTheText) {
    PreferencesBase::setString("mixed", "12abc");
    EXPECT_EQ(PreferencesBase::getInt("mixed", 7), 12);
    EXPECT_EQ(PreferencesBase::getLongLong("mixed", 7), 12);
    EXPECT_EQ(PreferencesBase::getDouble("mixed", 7), 12.0);
    PreferencesBase::setString("too big", "3000000000");
    // 3000000000 exceeds the int range and clamps to 2147483647; the 64-bit getter reads it as is.
    EXPECT_EQ(PreferencesBase::getInt("too big", 0), 2147483647);
    EXPECT_EQ(PreferencesBase::getLongLong("too big", 0), 3000000000LL);
    PreferencesBase::setDouble("half", 0.5);
    EXPECT_EQ(PreferencesBase::getDouble("half", 0), 0.5);
    // "0.500000" read as an integer stops at the point, giving 0.
    EXPECT_EQ(PreferencesBase::getInt("half", 7), 0);
}

TEST(PreferencesBase, BooleansAcceptFourWordsInAnyCaseBetweenSpacesAndTabs) {
    struct Case {
        const char* text;
        bool value;
    };
    // Accepted words are yes, true, ok and 1, in any case and with spaces or tabs around them. A
    // newline or extra text makes the value false. Each case passes the opposite default, so
    // returning the fallback would fail the check.
    const Case cases[] = {
        {" Ok\t", true}, {"YES", true}, {"yes", true}, {"TRUE", true},        {"1", true},   {"oK", true},
        {"no", false},   {"2", false},  {"", false},   {"yes please", false}, {"01", false}, {"\nYES", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PreferencesBase::setString("flag", c.text);
        EXPECT_EQ(PreferencesBase::getBool("flag", !c.value), c.value);
    }
}

TEST(PreferencesBase, SharesTheUserDefaultsAndCommitsToTheirFile) {
    // A value stored as a number in the user defaults reads back through PreferencesBase as the
    // text "4".
    standardUserDefaults().setInteger("numberOfZuriPresses", 4);  // a counter kept as a number
    EXPECT_EQ(PreferencesBase::get("numberOfZuriPresses"), "4");
    EXPECT_EQ(PreferencesBase::getInt("numberOfZuriPresses", 0), 4);

    PreferencesBase::setBool("FirstTimeUse", false);
    // Writes to the standard file. Reopening that file separately shows both values were saved.
    PreferencesBase::commit();
    auto reopened = UserDefaults::open(UserDefaults::standardFile());
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(reopened.value()->stringForKey("FirstTimeUse"), "NO");
    EXPECT_EQ(reopened.value()->integerForKey("numberOfZuriPresses"), 4);
}

}  // namespace
}  // namespace mugzap
