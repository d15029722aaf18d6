#pragma once
// The thread that moves the bytes of every asynchronous load: one libcurl
// multi handle, so connections to the same server are kept and reused.
// Callbacks of a transfer run on this thread; whoever started it moves
// them on to where they belong.

#include <cstdint>
#include <memory>

#include "platform/url_loading/curl_transfer.h"

namespace mugzap::url_loading {

class NetworkThread {
public:
    static NetworkThread& shared();
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // Starts one hop. onDone is always called once, unless the transfer is cancelled first.
    std::uint64_t start(const URLRequest& request, TransferCallbacks callbacks);
    // Stops the transfer; none of its callbacks runs after the thread has taken this in.
    void cancel(std::uint64_t id);

private:
    NetworkThread();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mugzap::url_loading
