/*
 * A worker thread drives one libcurl multi handle for transfers handed to it from any thread.
 * start and cancel only append a command to a mutex-guarded queue and wake the multi handle. Each
 * loop pass takes the commands in order, lets curl perform, and reports finished and stalled
 * transfers through CurlTransfer::finish before polling again. The running and ids maps are
 * touched only by the worker thread, so they need no lock.
 */
#include "platform/url_loading/network_thread.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <variant>

#include "platform/url_loading/url_error.h"

namespace mugzap::url_loading {

namespace {
// Carries a transfer built on the caller's thread; ownership passes to running once the worker
// takes it in.
struct StartCommand {
    std::uint64_t id;
    std::unique_ptr<CurlTransfer> transfer;
};
struct CancelCommand {
    std::uint64_t id;
};
using Command = std::variant<StartCommand, CancelCommand>;

// How often, at the least, the thread looks at idle transfers.
constexpr int kPollMilliseconds = 50;
}  // namespace

struct NetworkThread::Impl {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<Command> commands;
    std::atomic<bool> stopping{false};
    // Atomic because start may be called from any thread; the id exists before the worker sees the
    // command, so cancel can name it at once.
    std::atomic<std::uint64_t> nextId{1};
    std::unordered_map<std::uint64_t, std::unique_ptr<CurlTransfer>> running;
    // Maps an easy handle back to its id for the messages curl_multi_info_read returns; remove
    // keeps it in step with running.
    std::unordered_map<CURL*, std::uint64_t> ids;
    std::thread thread;

    void post(Command command) {
        {
            std::lock_guard lock(mutex);
            commands.push_back(std::move(command));
        }
        // Breaks curl_multi_poll so the command is taken now rather than after up to 50 ms.
        curl_multi_wakeup(multi);
    }

    // An unknown id is ignored, so cancelling an already finished transfer does nothing; the
    // handle leaves the multi handle before the transfer is destroyed.
    void remove(std::uint64_t id) {
        auto it = running.find(id);
        if (it == running.end()) return;
        curl_multi_remove_handle(multi, it->second->handle());
        ids.erase(it->second->handle());
        running.erase(it);
    }

    void takeCommands() {
        std::deque<Command> pending;
        {
            std::lock_guard lock(mutex);
            // The lock is held only for the swap: a callback run below that posts a command does
            // not wait on it.
            pending.swap(commands);
        }
        for (Command& command : pending) {
            if (auto* start = std::get_if<StartCommand>(&command)) {
                CurlTransfer& t = *start->transfer;
                // The transfer never joins the multi handle; it is reported at once and destroyed
                // with pending.
                if (t.setupError()) {
                    t.finish(CURLE_OK, t.setupError());
                    continue;
                }
                curl_multi_add_handle(multi, t.handle());
                ids[t.handle()] = start->id;
                running[start->id] = std::move(start->transfer);
            } else {
                remove(std::get<CancelCommand>(command).id);
            }
        }
    }

    void finishDone() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto id = ids.find(message->easy_handle);
            if (id == ids.end()) continue;
            // Copied because remove erases the ids entry that the iterator points to.
            const std::uint64_t key = id->second;
            running[key]->finish(message->data.result);
            remove(key);
        }
    }

    void timeOutIdle() {
        const auto now = std::chrono::steady_clock::now();
        // Ids are collected first because remove erases from running, which must not change while
        // it is iterated.
        std::vector<std::uint64_t> stalled;
        for (auto& [id, transfer] : running)
            if (transfer->idleTooLong(now)) stalled.push_back(id);
        for (std::uint64_t id : stalled) {
            running[id]->finish(CURLE_OK, urlError(kURLErrorTimedOut, "The request timed out."));
            remove(id);
        }
    }

    void loop() {
        while (!stopping) {
            takeCommands();
            int active = 0;
            curl_multi_perform(multi, &active);
            finishDone();
            timeOutIdle();
            // Returns on socket activity, a wakeup or after 50 ms, so stalls are noticed within
            // about that long.
            curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
        }
        // Transfers still running at shutdown are removed without finish, so none of them reports
        // onDone.
        for (auto& [id, transfer] : running) curl_multi_remove_handle(multi, transfer->handle());
        running.clear();
    }
};

NetworkThread& NetworkThread::shared() {
    static NetworkThread thread;
    return thread;
}

NetworkThread::NetworkThread() : impl_(std::make_unique<Impl>()) {
    ensureCurlInitialised();
    impl_->multi = curl_multi_init();
    // Started only after multi is set, since loop uses it immediately.
    impl_->thread = std::thread([impl = impl_.get()] { impl->loop(); });
}

NetworkThread::~NetworkThread() {
    impl_->stopping = true;
    curl_multi_wakeup(impl_->multi);
    // Joined before cleanup because the loop still uses the multi handle until it sees stopping.
    impl_->thread.join();
    curl_multi_cleanup(impl_->multi);
}

std::uint64_t NetworkThread::start(const URLRequest& request, TransferCallbacks callbacks) {
    const std::uint64_t id = impl_->nextId++;
    impl_->post(StartCommand{id, std::make_unique<CurlTransfer>(request, std::move(callbacks))});
    return id;
}

void NetworkThread::cancel(std::uint64_t id) { impl_->post(CancelCommand{id}); }

}  // namespace mugzap::url_loading
