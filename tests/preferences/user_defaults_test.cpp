/*
 * Tests UserDefaults on a real file. Values round-trip through synchronize and reopening, and
 * values read through accessors of another type follow fixed rules. Changes are seen by the store
 * that made them but reach other stores only through synchronize, and synchronize merges in what
 * other stores saved. Bad files are reported, and standardFile takes its path from environment
 * variables. Each `openStore()` call builds a new, independent store on the same path, which tests
 * use as a fresh reader of the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/storage/user_defaults.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

using namespace std::chrono_literals;

class UserDefaultsTest : public ::testing::Test {
protected:
    std::unique_ptr<UserDefaults> openStore() {
        auto store = UserDefaults::open(file);
        EXPECT_TRUE(store.ok()) << store.error().description;
        return store.ok() ? std::move(store).value() : nullptr;
    }

    test::TemporaryDirectory temp;
    // The fixture makes neither "config" nor "mugzap", so opening must work where the file's
    // folders do not exist yet.
    std::filesystem::path file = temp.path() / "config" / "mugzap" / "preferences.sqlite";
};

// The 123 ms part checks that sub-second precision survives storage.
const Date kDate = Date(1700000000123ms);

TEST_F(UserDefaultsTest, EveryTypeSurvivesSynchronizeAndReopening) {
    {
        auto store = openStore();
        store->setInteger("count", -42);
        store->setInteger("big", INT64_MAX);
        store->setBool("flag", true);
        // The 6 bytes are a, NUL, b, space and the two UTF-8 bytes of é.
        store->setString("text", std::string("a\0b é", 6));  // embedded NUL and UTF-8 kept
        store->setString("empty", "");
        store->setDate("when", kDate);
        store->setData("bytes", Bytes{0, 1, 255});
        store->setData("no bytes", Bytes{});
        ASSERT_FALSE(store->synchronize());
    }
    auto store = openStore();
    EXPECT_EQ(store->integerForKey("count"), -42);
    EXPECT_EQ(store->integerForKey("big"), INT64_MAX);
    EXPECT_EQ(store->objectForKey("flag"), DefaultsValue(true));  // a boolean, not the integer 1
    EXPECT_EQ(store->stringForKey("text"), std::string("a\0b é", 6));
    EXPECT_EQ(store->stringForKey("empty"), "");
    EXPECT_EQ(store->dateForKey("when"), kDate);
    EXPECT_EQ(store->dataForKey("bytes"), (Bytes{0, 1, 255}));
    EXPECT_EQ(store->dataForKey("no bytes"), Bytes{});
    // A key never set yields a value that tests false.
    EXPECT_FALSE(store->objectForKey("never set"));
}

// Integer 7 reads as the text "7", and true reads as integer 1 and text "1". A text reads as the
// integer of its leading digits ("12abc" gives 12) and as false only for "no" and "0" here. Dates
// and data give no text, integer 0 and false, just like an absent key.
TEST_F(UserDefaultsTest, ValuesOfAnotherTypeReadAsThePlatformReadsThem) {
    auto store = openStore();
    store->setInteger("integer 7", 7);
    store->setInteger("integer 0", 0);
    store->setBool("true", true);
    store->setString("text 12abc", "12abc");
    store->setString("text yes", " yes");
    store->setString("text no", "no");
    store->setString("text 0", "0");
    store->setDate("date", kDate);
    store->setData("data", Bytes{1});

    struct Case {
        const char* key;
        std::int64_t integer;
        bool boolean;
        std::optional<std::string> text;
        bool isDate, isData;
    };
    const Case cases[] = {
        {"integer 7", 7, true, "7", false, false},     {"integer 0", 0, false, "0", false, false},
        {"true", 1, true, "1", false, false},          {"text 12abc", 12, true, "12abc", false, false},
        {"text yes", 0, true, " yes", false, false},   {"text no", 0, false, "no", false, false},
        {"text 0", 0, false, "0", false, false},       {"date", 0, false, std::nullopt, true, false},
        {"data", 0, false, std::nullopt, false, true}, {"absent", 0, false, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->integerForKey(c.key), c.integer);
        EXPECT_EQ(store->boolForKey(c.key), c.boolean);
        EXPECT_EQ(store->stringForKey(c.key), c.text);
        EXPECT_EQ(store->dateForKey(c.key).has_value(), c.isDate);
        EXPECT_EQ(store->dataForKey(c.key).has_value(), c.isData);
    }
}

// Unsaved changes, including a removal, are visible in the writer at once. Stores opened fresh
// still read the last synchronized file until the writer synchronizes again.
TEST_F(UserDefaultsTest, ChangesReachTheFileOnlyWhenSynchronized) {
    auto writer = openStore();
    writer->setInteger("launches", 1);
    writer->setString("gone", "soon");
    ASSERT_FALSE(writer->synchronize());

    writer->setInteger("launches", 2);
    writer->removeObjectForKey("gone");
    EXPECT_EQ(writer->integerForKey("launches"), 2);  // reads see unsaved changes at once
    EXPECT_FALSE(writer->objectForKey("gone"));
    EXPECT_EQ(openStore()->integerForKey("launches"), 1);
    EXPECT_EQ(openStore()->stringForKey("gone"), "soon");

    ASSERT_FALSE(writer->synchronize());
    auto reader = openStore();
    EXPECT_EQ(reader->integerForKey("launches"), 2);
    EXPECT_FALSE(reader->objectForKey("gone"));
}

// Two stores on one file. The first's synchronize picks up "second" from the file, while its own
// later "shared" = 1 overrides the saved 2. The second store sees neither until its own
// synchronize reads them in.
TEST_F(UserDefaultsTest, SynchronizeMergesWhatAnotherWriterSaved) {
    auto first = openStore();
    auto second = openStore();
    first->setInteger("first", 1);
    second->setInteger("second", 2);
    second->setInteger("shared", 2);
    ASSERT_FALSE(second->synchronize());
    first->setInteger("shared", 1);
    ASSERT_FALSE(first->synchronize());

    EXPECT_EQ(first->integerForKey("second"), 2);  // picked up from the file
    EXPECT_EQ(first->integerForKey("shared"), 1);  // its own later change wins
    EXPECT_FALSE(second->objectForKey("first"));   // not until it synchronizes
    ASSERT_FALSE(second->synchronize());
    EXPECT_EQ(second->integerForKey("first"), 1);
    EXPECT_EQ(second->integerForKey("shared"), 1);
}

// Text where the database should be fails with an error in kUserDefaultsErrorDomain. So does a
// path whose parent is a plain file.
TEST_F(UserDefaultsTest, FilesThatCannotHoldPreferencesAreReported) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "this is not a database, only text that is long enough to be looked at";
    auto notADatabase = UserDefaults::open(file);
    ASSERT_FALSE(notADatabase.ok());
    EXPECT_EQ(notADatabase.error().domain, kUserDefaultsErrorDomain);

    const std::filesystem::path blocked = temp.path() / "a file" / "preferences.sqlite";
    std::ofstream(temp.path() / "a file") << "in the way of a folder";
    EXPECT_FALSE(UserDefaults::open(blocked).ok());
}

// Sets an environment variable for one scope.
class ScopedVariable {
public:
    // Keeps the old value, or its absence, so the destructor can restore it or unset the variable.
    // `name_` is kept as a pointer, so the name must outlive this object.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // Without copying, each saved value is restored exactly once.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// An absolute XDG_CONFIG_HOME is used as the base. A relative one is ignored in favour of
// HOME/.config.
TEST(StandardUserDefaults, LivesInTheConfigFolder) {
    test::TemporaryDirectory temp;
    std::optional<ScopedVariable> config(std::in_place, "XDG_CONFIG_HOME", temp.path().string());
    EXPECT_EQ(UserDefaults::standardFile(), temp.path() / "mugzap" / "preferences.sqlite");
    // emplace destroys the first ScopedVariable first, which restores the original value. The new
    // one therefore saves that original, and the variable is put back when `config` goes out of
    // scope.
    config.emplace("XDG_CONFIG_HOME", "relative/ignored");
    const ScopedVariable home("HOME", temp.path().string());
    EXPECT_EQ(UserDefaults::standardFile(), temp.path() / ".config" / "mugzap" / "preferences.sqlite");
}

}  // namespace
}  // namespace mugzap
