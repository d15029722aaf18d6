#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/files.h"

namespace mugzap {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mugzap-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(FilesTest, WritesWholeFilesAndReplacesOldOnes) {
    const fs::path file = dir / "out.bin";
    const std::vector<std::uint8_t> first(100000, 7), second{1, 2, 3};
    ASSERT_FALSE(writeFileAtomically(file, first));
    ASSERT_FALSE(writeFileAtomically(file, second));
    EXPECT_EQ(readFile(file).value(), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, AFailedWriteLeavesNothingBehind) {
    auto error = writeFileAtomically(dir / "missing" / "out.bin", std::vector<std::uint8_t>{1});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, kFileErrorDomain);
    EXPECT_NE(error->description.find("missing"), std::string::npos);

    if (geteuid() != 0) {  // root writes through permissions
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(writeFileAtomically(dir / "out.bin", std::vector<std::uint8_t>{1}));
        fs::permissions(dir, fs::perms::owner_all);
    }
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(FilesTest, ANewFileNeverReplacesOneThatIsThere) {
    const fs::path file = dir / "picture.png";
    const std::vector<std::uint8_t> first{1, 2, 3}, second(5000, 9);
    ASSERT_FALSE(writeNewFileAtomically(file, first));
    auto error = writeNewFileAtomically(file, second);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, EEXIST);
    EXPECT_EQ(readFile(file).value(), first);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, ReadingAMissingFileIsAnError) {
    EXPECT_FALSE(readFile(dir / "nothing").ok());
}

}  // namespace
}  // namespace mugzap
