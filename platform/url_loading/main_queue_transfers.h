#pragma once
// Moves the bytes of every asynchronous load on the main queue itself: one
// libcurl multi handle whose sockets and timer are watched by the GLib main
// context, so connections to a server are kept and reused and no other
// thread takes part. Main thread only.

#include <cstdint>
#include <memory>

#include "platform/url_loading/curl_transfer.h"

namespace mugzap::url_loading {

class MainQueueTransfers {
public:
    static MainQueueTransfers& shared();
    ~MainQueueTransfers();
    MainQueueTransfers(const MainQueueTransfers&) = delete;
    MainQueueTransfers& operator=(const MainQueueTransfers&) = delete;

    // Starts one hop. Its callbacks come on later turns of the main queue, never inside
    // libcurl or inside start, in order: head, data, then exactly one onDone.
    std::uint64_t start(const URLRequest& request, TransferCallbacks callbacks);
    // Stops the transfer at once; none of its callbacks runs afterwards.
    void cancel(std::uint64_t id);

private:
    MainQueueTransfers();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mugzap::url_loading
