/*
 * Exercises writeFileAtomically, writeNewFileAtomically, readFile, currentUmask and
 * makePrivateFile, each test in a fresh temporary folder. A write returns an empty result on
 * success. On failure it returns an error with a domain, an errno code and a description. Tests
 * count the folder's entries to show that no temporary file is left behind either way. Cases cover
 * replacing files, failing in missing or read-only folders, writing through symlinks, devices,
 * pipes, sockets and folders, refusing to replace an existing file, and the modes that written
 * files end up with.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/storage/files.h"

namespace mugzap {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
        // std::string.
        std::string pattern = (fs::temp_directory_path() / "mugzap-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Write permission is given back first so that remove_all can delete the entries even if a
        // test left the folder read-only.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(FilesTest, WritesWholeFilesAndReplacesOldOnes) {
    const fs::path file = dir / "out.bin";
    const std::vector<std::uint8_t> first(100000, 7), second{1, 2, 3};
    ASSERT_FALSE(writeFileAtomically(file, first));
    // The second, shorter write replaces the first; the read below shows that none of the first
    // version's 100000 bytes remain.
    ASSERT_FALSE(writeFileAtomically(file, second));
    EXPECT_EQ(readFile(file).value(), second);
    // Exactly one entry, the target, with no temporary file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, AFailedWriteLeavesNothingBehind) {
    auto error = writeFileAtomically(dir / "missing" / "out.bin", std::vector<std::uint8_t>{1});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, kFileErrorDomain);
    // The description names the path that failed, here through its missing folder.
    EXPECT_NE(error->description.find("missing"), std::string::npos);

    if (geteuid() != 0) {  // root writes through permissions
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        // With only read and search rights on the folder, the temporary file cannot be created, so
        // the write fails.
        EXPECT_TRUE(writeFileAtomically(dir / "out.bin", std::vector<std::uint8_t>{1}));
        fs::permissions(dir, fs::perms::owner_all);
    }
    // Neither failed write left a temporary or partial file behind.
    EXPECT_TRUE(fs::is_empty(dir));
}

// Links stay links and their files are written; pipes and devices are written through,
// never replaced by a file; a folder stays a folder.
TEST_F(FilesTest, WritesWhateverKindOfPathItIsGiven) {
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    std::ofstream(dir / "target.bin") << "old";
    // The link is relative, so it resolves against dir. The dangling link points into sub, where
    // made.bin does not exist yet.
    fs::create_symlink("target.bin", dir / "link.bin");
    fs::create_directory(dir / "sub");
    fs::create_symlink("sub/made.bin", dir / "dangling.bin");
    fs::create_directory(dir / "folder");

    ASSERT_FALSE(writeFileAtomically(dir / "link.bin", bytes));
    EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
    EXPECT_EQ(readFile(dir / "target.bin").value(), bytes);
    // The target of a dangling link is created through it, and the link is not replaced by a file.
    ASSERT_FALSE(writeFileAtomically(dir / "dangling.bin", bytes));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.bin"));
    EXPECT_EQ(readFile(dir / "sub" / "made.bin").value(), bytes);

    auto folder = writeFileAtomically(dir / "folder", bytes);
    ASSERT_TRUE(folder);
    // A folder as the target is reported as EISDIR and left as it is.
    EXPECT_EQ(folder->code, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));

    ASSERT_FALSE(writeFileAtomically("/dev/null", bytes));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader is opened non-blocking first, so the fifo already has a reader when the write
    // opens it and that open does not wait.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_FALSE(writeFileAtomically(fifo, bytes));
    std::uint8_t got[8] = {};
    // All three bytes went through the pipe to the reader.
    EXPECT_EQ(::read(reader, got, sizeof got), 3);
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A socket cannot be opened: an error at once, the socket left as it is.
    const fs::path socketPath = dir / "socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // bind creates the socket file at socketPath; the listener stays open until the write attempt
    // has returned.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    auto socket = writeFileAtomically(socketPath, bytes);
    ::close(listener);
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->code, EOPNOTSUPP);
    EXPECT_TRUE(fs::is_socket(socketPath));
    // The seven entries are target.bin, link.bin, sub, dangling.bin, folder, fifo and socket.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 7);  // no temporary left
}

TEST_F(FilesTest, ANewFileNeverReplacesOneThatIsThere) {
    const fs::path file = dir / "picture.png";
    const std::vector<std::uint8_t> first{1, 2, 3}, second(5000, 9);
    ASSERT_FALSE(writeNewFileAtomically(file, first));
    auto error = writeNewFileAtomically(file, second);
    ASSERT_TRUE(error);
    // The refusal is reported as EEXIST, and the read below shows the first contents are
    // untouched.
    EXPECT_EQ(error->code, EEXIST);
    EXPECT_EQ(readFile(file).value(), first);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, ReadingAMissingFileIsAnError) { EXPECT_FALSE(readFile(dir / "nothing").ok()); }

// Sets the umask for the life of the object.
class ScopedUmask {
public:
    // umask returns the previous mask, which is kept so that the destructor can put it back.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

// Returns the permission bits of path, including setuid, setgid and sticky, with the file type
// masked off. A failed stat leaves the zeroed struct, so a file that does not exist reads as mode
// 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST_F(FilesTest, WrittenFilesFollowTheUmaskOrKeepTheModeTheyHad) {
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    struct Case {
        mode_t umask;
        std::optional<mode_t> existing;
        FileAccess access;
        mode_t expected;
    };
    // A new userDefault file gets 0666 less the umask: 077 gives 0600, 022 gives 0644 and 027
    // gives 0640. An existing file keeps its mode whatever the umask is. ownerOnly gives 0600 in
    // these cases, even over an existing 0644.
    const Case cases[] = {
        {077, std::nullopt, FileAccess::userDefault, 0600}, {022, std::nullopt, FileAccess::userDefault, 0644},
        {027, std::nullopt, FileAccess::userDefault, 0640}, {022, 0600, FileAccess::userDefault, 0600},
        {077, 0644, FileAccess::userDefault, 0644},         {022, std::nullopt, FileAccess::ownerOnly, 0600},
        {022, 0644, FileAccess::ownerOnly, 0600},
    };
    int i = 0;
    for (const Case& c : cases) {
        const fs::path file = dir / ("out" + std::to_string(i++));
        if (c.existing) {
            // The existing file is written before this case's umask applies, and then chmod sets
            // its mode exactly.
            ASSERT_FALSE(writeFileAtomically(file, bytes));
            ::chmod(file.c_str(), *c.existing);
        }
        // The mask lasts until the end of this loop pass, so it covers both writes below.
        ScopedUmask mask(c.umask);
        EXPECT_EQ(currentUmask(), c.umask);
        ASSERT_FALSE(writeFileAtomically(file, bytes, c.access));
        EXPECT_EQ(modeOf(file), c.expected)
            << "umask " << std::oct << c.umask << " existing " << c.existing.value_or(0);
        const fs::path fresh = file.string() + ".new";
        ASSERT_FALSE(writeNewFileAtomically(fresh, bytes, c.access));
        // writeNewFileAtomically has no old mode to keep, so its result depends only on the umask
        // and the access level.
        EXPECT_EQ(modeOf(fresh), c.access == FileAccess::ownerOnly ? 0600 : 0666 & ~c.umask);
    }
}

TEST_F(FilesTest, PrivateFilesAndTheirFolderAreTheUsersAlone) {
    const fs::path file = dir / "cache" / "data.sqlite";
    // The call creates the cache folder as well as the file.
    ASSERT_FALSE(makePrivateFile(file));
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    ::chmod(file.parent_path().c_str(), 0755);
    ::chmod(file.c_str(), 0644);
    std::ofstream(file.string() + "-wal") << "journal";
    ::chmod((file.string() + "-wal").c_str(), 0644);
    ASSERT_FALSE(makePrivateFile(file));
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    // The sidecar file with the -wal suffix is tightened too.
    EXPECT_EQ(modeOf(file.string() + "-wal"), 0600u);
}

}  // namespace
}  // namespace mugzap
