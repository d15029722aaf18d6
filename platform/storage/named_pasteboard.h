#pragma once
// Named pasteboards shared by the applications of one vendor: items of data by
// type under a pasteboard's name, in one SQLite file of a folder that several
// processes open at once. A write by one process is seen by the next read of
// any other. Each write is one transaction: a process killed in the middle
// leaves the previous contents. A pasteboard that is not persistent goes when
// the object that made it not persistent is closed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/error.h"

namespace mugzap {

inline constexpr const char* kPasteboardErrorDomain = "com.mugzap.pasteboard";

class PasteboardStore;

class NamedPasteboard {
public:
    using Bytes = std::vector<std::uint8_t>;

    const std::string& name() const { return name_; }
    // The item of that type; none when there is none.
    Result<std::optional<Bytes>> dataForType(const std::string& type) const;
    // Sets the item, or removes it when data is none.
    std::optional<Error> setData(const std::optional<Bytes>& data, const std::string& type);
    std::optional<Error> setPersistent(bool persistent);

    ~NamedPasteboard();
    NamedPasteboard(const NamedPasteboard&) = delete;
    NamedPasteboard& operator=(const NamedPasteboard&) = delete;

private:
    friend class PasteboardStore;
    NamedPasteboard(std::shared_ptr<PasteboardStore> store, std::string name)
        : store_(std::move(store)), name_(std::move(name)) {}
    std::shared_ptr<PasteboardStore> store_;
    std::string name_;
    bool madeRemovable_ = false;
};

// The pasteboards of one folder.
class PasteboardStore : public std::enable_shared_from_this<PasteboardStore> {
public:
    // How long a call waits for another process's write before it reports the file busy.
    static constexpr int kDefaultBusyTimeoutMilliseconds = 2000;

    // Opens (creating) pasteboards.sqlite in folder.
    static Result<std::shared_ptr<PasteboardStore>> open(const std::filesystem::path& folder,
                                                         int busyTimeoutMilliseconds = kDefaultBusyTimeoutMilliseconds);
    // $XDG_DATA_HOME/<vendor>, or ~/.local/share/<vendor>; empty without either.
    static std::filesystem::path sharedFolder(const std::string& vendor);

    // The pasteboard of that name; with create, made when missing, else none when missing.
    Result<std::unique_ptr<NamedPasteboard>> pasteboardWithName(const std::string& name, bool create);
    std::optional<Error> removePasteboardWithName(const std::string& name);

    ~PasteboardStore();
    PasteboardStore(const PasteboardStore&) = delete;
    PasteboardStore& operator=(const PasteboardStore&) = delete;

private:
    friend class NamedPasteboard;
    struct Connection;
    explicit PasteboardStore(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

}  // namespace mugzap
