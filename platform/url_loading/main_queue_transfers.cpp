#include "platform/url_loading/main_queue_transfers.h"

#include <glib.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/url_loading/url_error.h"

namespace mugzap::url_loading {

namespace {

// GLib's monotonic clock and std::chrono::steady_clock both read CLOCK_MONOTONIC.
gint64 glibTime(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

gint64 earlier(gint64 a, gint64 b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

std::uint32_t epollEventsFor(int what) {
    std::uint32_t events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= EPOLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= EPOLLOUT;
    return events;
}

int curlEventsFor(std::uint32_t events) {
    int result = 0;
    // A closed or broken socket is read so that libcurl sees why.
    if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) result |= CURL_CSELECT_IN;
    if (events & EPOLLOUT) result |= CURL_CSELECT_OUT;
    if (events & EPOLLERR) result |= CURL_CSELECT_ERR;
    return result;
}

class EpollSet {
public:
    EpollSet() : fd_(::epoll_create1(EPOLL_CLOEXEC)) {}
    ~EpollSet() {
        if (fd_ >= 0) ::close(fd_);
    }
    EpollSet(const EpollSet&) = delete;
    EpollSet& operator=(const EpollSet&) = delete;
    int fd() const { return fd_; }
    void watch(int socket, std::uint32_t events, bool known) {
        epoll_event event{};
        event.events = events;
        event.data.fd = socket;
        ::epoll_ctl(fd_, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, socket, &event);
    }
    void forget(int socket) { ::epoll_ctl(fd_, EPOLL_CTL_DEL, socket, nullptr); }

private:
    int fd_;
};

// One transfer and what it has said that its owner has not heard yet. Reports wait
// here while libcurl runs: an owner that cancels or starts a load must not be called
// from inside libcurl.
struct TransferEntry : std::enable_shared_from_this<TransferEntry> {
    std::uint64_t id = 0;
    std::unique_ptr<CurlTransfer> transfer;  // until the exchange is over
    bool added = false;                      // to the multi handle
    TransferCallbacks owner;
    std::optional<HTTPURLResponse> head;
    std::vector<std::uint8_t> bytes;
    std::optional<HopOutcome> outcome;
    bool queued = false;     // in the list of entries with something to report
    bool reporting = false;  // its owner is being called now
    bool cancelled = false;
};

}  // namespace

struct MainQueueTransfers::Impl {
    struct Source {
        GSource base;
        Impl* impl;
    };

    CURLM* multi = nullptr;
    GSource* source = nullptr;
    // libcurl's sockets wait in an epoll set that the main context watches as one descriptor:
    // changing what is watched then never has to wake the context up.
    EpollSet sockets;
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, std::shared_ptr<TransferEntry>> entries;
    std::unordered_map<CURL*, TransferEntry*> byHandle;
    std::deque<std::shared_ptr<TransferEntry>> withReports;
    gint64 curlDeadline = -1;  // when libcurl wants to be called for its own timers
    gint64 idleDeadline = -1;  // when the first running transfer would have stalled
    // Sockets taken in one turn; the rest stay ready for the next.
    static constexpr int kEventsPerTurn = 64;

    Impl() {
        static GSourceFuncs funcs = [] {
            GSourceFuncs f{};
            f.prepare = &Impl::prepare;
            f.check = &Impl::check;
            f.dispatch = &Impl::dispatch;
            return f;
        }();
        source = g_source_new(&funcs, sizeof(Source));
        reinterpret_cast<Source*>(source)->impl = this;
        // An owner may iterate the main context from inside a report (a nested loop); the
        // network must keep moving meanwhile.
        g_source_set_can_recurse(source, TRUE);
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        g_source_add_unix_fd(source, sockets.fd(), G_IO_IN);
        g_source_attach(source, g_main_context_default());

        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Impl::onSocket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Impl::onTimer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    }

    ~Impl() {
        for (auto& [id, entry] : entries) release(*entry);
        entries.clear();
        curl_multi_cleanup(multi);
        g_source_destroy(source);
        g_source_unref(source);
    }

    // libcurl says which sockets to watch, and for what; a socket it knows carries a mark.
    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void* known) {
        auto* impl = static_cast<Impl*>(self);
        if (what == CURL_POLL_REMOVE) {
            impl->sockets.forget(socket);
            curl_multi_assign(impl->multi, socket, nullptr);
            return 0;
        }
        impl->sockets.watch(socket, epollEventsFor(what), known != nullptr);
        if (!known) curl_multi_assign(impl->multi, socket, impl);
        return 0;
    }

    // libcurl's timer and the stall checks are deadlines the main context learns of before
    // each wait, so setting them costs nothing.
    static int onTimer(CURLM*, long milliseconds, void* self) {
        auto* impl = static_cast<Impl*>(self);
        impl->curlDeadline = milliseconds < 0 ? -1 : g_get_monotonic_time() + gint64{milliseconds} * 1000;
        return 0;
    }

    bool due(gint* timeout) const {
        *timeout = -1;
        if (!withReports.empty()) return true;
        const gint64 deadline = earlier(curlDeadline, idleDeadline);
        if (deadline < 0) return false;
        const gint64 now = g_get_monotonic_time();
        if (deadline <= now) return true;
        *timeout = static_cast<gint>(std::min<gint64>((deadline - now + 999) / 1000, G_MAXINT));
        return false;
    }

    static gboolean prepare(GSource* source, gint* timeout) {
        return reinterpret_cast<Source*>(source)->impl->due(timeout);
    }

    static gboolean check(GSource* source) {
        gint timeout = 0;
        return reinterpret_cast<Source*>(source)->impl->due(&timeout);
    }

    static gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
        reinterpret_cast<Source*>(source)->impl->turn();
        return G_SOURCE_CONTINUE;
    }

    // One turn of the main queue for the network: what the sockets and timers have
    // brought, then every report, outside libcurl.
    void turn() {
        epoll_event ready[kEventsPerTurn];
        const int count = ::epoll_wait(sockets.fd(), ready, kEventsPerTurn, 0);
        for (int i = 0; i < count; ++i) act(ready[i].data.fd, curlEventsFor(ready[i].events));
        if (curlDeadline >= 0 && g_get_monotonic_time() >= curlDeadline) runTimers();
        timeOutIdle();
        report();
    }

    // libcurl's timer has fired (or is about to): it says when it wants the next one.
    void runTimers() {
        curlDeadline = -1;
        act(CURL_SOCKET_TIMEOUT, 0);
    }

    void act(curl_socket_t socket, int events) {
        int running = 0;
        curl_multi_socket_action(multi, socket, events, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto it = byHandle.find(message->easy_handle);
            if (it != byHandle.end()) finish(*it->second, message->data.result);
        }
    }

    void timeOutIdle() {
        const auto now = std::chrono::steady_clock::now();
        idleDeadline = -1;
        std::vector<TransferEntry*> stalled;
        for (auto& [id, entry] : entries) {
            if (!entry->transfer) continue;
            if (entry->transfer->idleTooLong(now)) stalled.push_back(entry.get());
            else idleDeadline = earlier(idleDeadline, glibTime(entry->transfer->idleDeadline()));
        }
        for (TransferEntry* entry : stalled)
            finish(*entry, CURLE_OK, urlError(kURLErrorTimedOut, "The request timed out."));
    }

    // The exchange is over: its handle goes back at once, its reports wait for their turn.
    void finish(TransferEntry& entry, CURLcode result, std::optional<Error> forced = std::nullopt) {
        entry.transfer->finish(result, std::move(forced));
        release(entry);
    }

    void release(TransferEntry& entry) {
        if (!entry.transfer) return;
        if (entry.added) curl_multi_remove_handle(multi, entry.transfer->handle());
        byHandle.erase(entry.transfer->handle());
        entry.transfer.reset();
    }

    void queueReport(TransferEntry& entry) {
        if (entry.queued) return;
        entry.queued = true;
        withReports.push_back(entry.shared_from_this());
    }

    void report() {
        while (!withReports.empty()) {
            std::shared_ptr<TransferEntry> entry = std::move(withReports.front());
            withReports.pop_front();
            entry->queued = false;
            // An entry whose owner is being called now hears the rest when that call returns.
            if (!entry->reporting) reportAll(*entry);
        }
    }

    void reportAll(TransferEntry& entry) {
        entry.reporting = true;
        while (!entry.cancelled) {
            if (entry.head) {
                HTTPURLResponse head = std::move(*entry.head);
                entry.head.reset();
                if (entry.owner.onResponse) entry.owner.onResponse(std::move(head));
            } else if (!entry.bytes.empty()) {
                // Moved out first: a nested turn may bring more bytes while the owner reads these.
                std::vector<std::uint8_t> chunk;
                chunk.swap(entry.bytes);
                if (entry.owner.onData) entry.owner.onData(chunk);
                if (entry.bytes.empty()) {
                    chunk.clear();
                    entry.bytes.swap(chunk);  // keeps the buffer for the next chunk
                }
            } else if (entry.outcome) {
                HopOutcome outcome = std::move(*entry.outcome);
                entry.outcome.reset();
                entry.cancelled = true;  // nothing more to say
                const auto keep = entries.extract(entry.id);
                if (entry.owner.onDone) entry.owner.onDone(std::move(outcome));
                break;
            } else {
                break;
            }
        }
        entry.reporting = false;
    }

    std::uint64_t start(const URLRequest& request, TransferCallbacks callbacks) {
        auto entry = std::make_shared<TransferEntry>();
        entry->id = nextId++;
        entry->owner = std::move(callbacks);
        TransferEntry* e = entry.get();
        TransferCallbacks collect;
        collect.onResponse = [this, e](HTTPURLResponse response) {
            e->head = std::move(response);
            queueReport(*e);
        };
        collect.onData = [this, e](std::span<const std::uint8_t> data) {
            e->bytes.insert(e->bytes.end(), data.begin(), data.end());
            queueReport(*e);
        };
        collect.onDone = [this, e](HopOutcome outcome) {
            e->outcome = std::move(outcome);
            queueReport(*e);
        };
        entry->transfer = std::make_unique<CurlTransfer>(request, std::move(collect));
        entries.emplace(entry->id, entry);
        CurlTransfer& transfer = *entry->transfer;
        if (transfer.setupError()) {
            finish(*entry, CURLE_OK, transfer.setupError());
        } else {
            byHandle.emplace(transfer.handle(), e);
            entry->added = sockets.fd() >= 0 && curl_multi_add_handle(multi, transfer.handle()) == CURLM_OK;
            if (!entry->added) {
                finish(*entry, CURLE_FAILED_INIT);
            } else {
                idleDeadline = earlier(idleDeadline, glibTime(transfer.idleDeadline()));
                // The request goes out now rather than a turn later (libcurl asks for an
                // immediate call for every new transfer); what it says waits for its turn.
                if (curlDeadline >= 0 && g_get_monotonic_time() >= curlDeadline) curlDeadline = -1;
                act(CURL_SOCKET_TIMEOUT, 0);
            }
        }
        return entry->id;
    }

    void cancel(std::uint64_t id) {
        auto it = entries.find(id);
        if (it == entries.end()) return;
        const std::shared_ptr<TransferEntry> entry = std::move(it->second);
        entries.erase(it);
        entry->cancelled = true;
        release(*entry);
    }
};

MainQueueTransfers& MainQueueTransfers::shared() {
    static MainQueueTransfers transfers;
    return transfers;
}

MainQueueTransfers::MainQueueTransfers() {
    ensureCurlInitialised();
    impl_ = std::make_unique<Impl>();
}

MainQueueTransfers::~MainQueueTransfers() = default;

std::uint64_t MainQueueTransfers::start(const URLRequest& request, TransferCallbacks callbacks) {
    return impl_->start(request, std::move(callbacks));
}

void MainQueueTransfers::cancel(std::uint64_t id) { impl_->cancel(id); }

}  // namespace mugzap::url_loading
