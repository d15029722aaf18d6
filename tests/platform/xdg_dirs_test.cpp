#include "platform/storage/xdg_dirs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// Sets a variable for the test and puts the old value back after it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(XdgDirs, PicturesComeFromTheVariableThenUserDirsThenTheHome) {
    test::TemporaryDirectory folder;
    ScopedVariable home("HOME", folder.path().string());
    ScopedVariable config("XDG_CONFIG_HOME", (folder.path() / "config").string());
    std::filesystem::create_directories(folder.path() / "config");

    ScopedVariable unset("XDG_PICTURES_DIR", std::nullopt);
    EXPECT_EQ(picturesDirectory(), folder.path() / "Pictures");

    std::ofstream(folder.path() / "config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(picturesDirectory(), folder.path() / "Bilder");

    {
        // A relative value is not a folder: the rules say to ignore it.
        ScopedVariable relative("XDG_PICTURES_DIR", "pictures");
        EXPECT_EQ(picturesDirectory(), folder.path() / "Bilder");
    }
    ScopedVariable absolute("XDG_PICTURES_DIR", "/srv/photos");
    EXPECT_EQ(picturesDirectory(), "/srv/photos");
}

TEST(XdgDirs, WithoutAHomeThereAreNoFoldersRatherThanSharedOnes) {
    // No HOME and no passwd entry: only a user id unknown to the system has that, which
    // takes root to become, in a child process of its own.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become a user without a passwd entry";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_PICTURES_DIR"})
            ::unsetenv(name);
        ::setenv("TMPDIR", "/tmp", 1);
        uid_t unknown = 54321;
        while (::getpwuid(unknown)) ++unknown;
        if (::setuid(unknown) != 0) ::_exit(2);
        const bool none = configDirectory().empty() && dataDirectory().empty() && cacheDirectory().empty() &&
                          picturesDirectory().empty();
        ::_exit(none ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a folder was made up without a home";
}

}  // namespace
}  // namespace mugzap
