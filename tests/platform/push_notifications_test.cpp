// UnifiedPush registration against a private session bus that the test starts,
// with a stand-in distributor on it.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/push_notifications.h"
#include "platform/runtime/main_queue.h"
#include "tests/support/captured_console.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// A dbus-daemon of our own; the process's session bus for the rest of its life.
class PrivateSessionBus {
public:
    // Forks a child that runs dbus-daemon with its stdout on a pipe, reads the address it prints,
    // and puts it in DBUS_SESSION_BUS_ADDRESS so later session-bus connections in this process
    // reach it. If the pipe, the fork or the launch fails, the address stays empty.
    PrivateSessionBus() {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address", nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        // Only the first line is read, since --print-address ends the address with a newline.
        std::string address;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') address += c;
        ::close(out[0]);
        if (!address.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        address_ = address;
    }
    // Stops the daemon and reaps it; this runs at process exit, as the object is a function-local
    // static.
    ~PrivateSessionBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

// Started on first call, once per process.
PrivateSessionBus& bus() {
    static PrivateSessionBus shared;
    return shared;
}

// Answers Register and hands the caller an endpoint through its connector.
class StandInDistributor {
public:
    // Connects to the private bus by its address, serves Register at the distributor path, and
    // takes a well-known bus name.
    explicit StandInDistributor(std::string endpoint) : endpoint_(std::move(endpoint)) {
        connection_ =
            g_dbus_connection_new_for_address_sync(bus().address().c_str(),
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.unifiedpush.Distributor1'><method name='Register'>"
            "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='s' direction='out'/><arg type='s' direction='out'/></method></interface></node>",
            nullptr);
        // Static, since the registration uses the table after the constructor returns; only method
        // calls are handled.
        static const GDBusInterfaceVTable vtable = {&StandInDistributor::call, nullptr, nullptr, {}};
        g_dbus_connection_register_object(connection_, kUnifiedPushDistributorPath, node->interfaces[0], &vtable, this,
                                          nullptr, nullptr);
        // The registration holds its own reference to the interface, so the node can go.
        g_dbus_node_info_unref(node);
        // The reply is dropped and a failure ignored; the wait is at most 2000 ms.
        GVariant* owned = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.unifiedpush.Distributor.standin", 0u),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (owned) g_variant_unref(owned);
    }
    ~StandInDistributor() {
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
    std::string registeredService;

private:
    // Takes the service name, token and description as borrowed strings and records the service.
    // It answers REGISTRATION_SUCCEEDED, and only then sends NewEndpoint, with the caller's token
    // and this distributor's endpoint, to the caller's connector without waiting for a reply.
    static void call(GDBusConnection* connection, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        auto* distributor = static_cast<StandInDistributor*>(self);
        const gchar *service = nullptr, *token = nullptr, *description = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &service, &token, &description);
        distributor->registeredService = service;
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ss)", "REGISTRATION_SUCCEEDED", ""));
        g_dbus_connection_call(connection, service, kUnifiedPushConnectorPath, kUnifiedPushConnectorInterface,
                               "NewEndpoint", g_variant_new("(ss)", token, distributor->endpoint_.c_str()), nullptr,
                               G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr, nullptr);
    }
    GDBusConnection* connection_ = nullptr;
    std::string endpoint_;
};

// The process's own name on the session bus. The connection is held for the process's life,
// as the application object holds it: the bus connection goes when its last holder lets go.
std::string ownName() {
    // Empty when no session bus can be reached.
    static GDBusConnection* const session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return session ? g_dbus_connection_get_unique_name(session) : "";
}

class PushNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Calling bus() here starts the daemon and sets the address before any test opens its
        // session connection; without a daemon the test is skipped.
        if (bus().address().empty()) GTEST_SKIP() << "no dbus-daemon to run a private session bus";
    }
    MainQueue& queue = MainQueue::shared();
};

TEST_F(PushNotificationsTest, WithoutADistributorNothingHappensQuietly) {
    test::TemporaryDirectory folder;
    test::CapturedConsole console(folder.path() / "console.txt");
    std::vector<std::string> endpoints;
    auto registration = PushRegistration::registerForRemoteNotifications(ownName(), [&](const std::string& endpoint) {
        endpoints.push_back(endpoint);
    });
    ASSERT_TRUE(registration);
    // Half a second for any reply; with no distributor neither an endpoint nor a console line may
    // appear.
    queue.runFor(0.5);
    EXPECT_TRUE(endpoints.empty());
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(PushNotificationsTest, TheDistributorsEndpointIsTheToken) {
    StandInDistributor distributor("https://push.example/up?token=Qx1");
    std::vector<std::string> endpoints;
    auto registration = PushRegistration::registerForRemoteNotifications(ownName(), [&](const std::string& endpoint) {
        // The endpoint must be delivered on the main thread.
        EXPECT_TRUE(queue.isMainThread());
        endpoints.push_back(endpoint);
    });
    ASSERT_TRUE(registration);
    ASSERT_TRUE(queue.runUntil([&] { return !endpoints.empty(); }, 20));
    EXPECT_EQ(endpoints, std::vector<std::string>{"https://push.example/up?token=Qx1"});
    // The distributor saw the process's own unique name as the service.
    EXPECT_EQ(distributor.registeredService, ownName());
}

}  // namespace
}  // namespace mugzap
