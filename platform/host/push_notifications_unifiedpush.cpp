/*
 * Registers the application for UnifiedPush over the session bus. The factory gets the bus and
 * exports the Connector object at its fixed path. Then, asynchronously, it lists the bus names,
 * picks the first distributor and calls its Register with a fixed token. The distributor later
 * calls NewEndpoint on the exported object, which passes endpoints carrying that token to
 * onEndpoint. All pending calls share one cancellable; destroying the registration cancels them
 * and removes the export.
 */
#include <gio/gio.h>

#include "platform/host/push_notifications.h"

namespace mugzap {

namespace {

constexpr const char* kConnectorXml =
    "<node><interface name='org.unifiedpush.Connector1'>"
    "<method name='Message'><arg type='s' name='token' direction='in'/>"
    "<arg type='ay' name='message' direction='in'/><arg type='s' name='id' direction='in'/></method>"
    "<method name='NewEndpoint'><arg type='s' name='token' direction='in'/>"
    "<arg type='s' name='endpoint' direction='in'/></method>"
    "<method name='Unregistered'><arg type='s' name='token' direction='in'/></method>"
    "</interface></node>";

// The one registration of this application with its distributor.
constexpr const char* kToken = "mugzap-push";

class UnifiedPushRegistration : public PushRegistration {
public:
    UnifiedPushRegistration(GDBusConnection* bus, std::string serviceName,
                            std::function<void(const std::string&)> onEndpoint)
        : bus_(bus), serviceName_(std::move(serviceName)), onEndpoint_(std::move(onEndpoint)) {}

    ~UnifiedPushRegistration() override {
        // Cancelling first makes any pending call finish with no reply, which namesListed checks
        // before it uses the pointer. Unregistering stops methodCall from being handed a dangling
        // pointer.
        g_cancellable_cancel(cancellable_);
        if (objectId_) g_dbus_connection_unregister_object(bus_, objectId_);
        g_object_unref(cancellable_);
        g_object_unref(bus_);
    }

    bool exportConnector() {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kConnectorXml, nullptr);
        if (!node) return false;
        static const GDBusInterfaceVTable vtable = {&UnifiedPushRegistration::methodCall, nullptr, nullptr, {}};
        // interfaces[0] is Connector1, the only interface in kConnectorXml. this is passed as user
        // data, which is why the destructor unregisters the object.
        objectId_ = g_dbus_connection_register_object(bus_, kUnifiedPushConnectorPath, node->interfaces[0], &vtable,
                                                      this, nullptr, nullptr);
        // GDBus keeps its own reference on the interface info, so the parsed node can be released
        // once the object is registered.
        g_dbus_node_info_unref(node);
        return objectId_ != 0;
    }

    // Lists the names on the bus, running and activatable, and registers with the first distributor.
    void findDistributor() {
        // Two-second timeout; a failure or timeout reaches namesListed as a null reply.
        g_dbus_connection_call(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "ListNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 2000, cancellable_,
                               &UnifiedPushRegistration::namesListed, this);
    }

private:
    static void namesListed(GObject* source, GAsyncResult* result, gpointer self) {
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        if (!reply) return;  // cancelled, or no answer: no push
        auto* registration = static_cast<UnifiedPushRegistration*>(self);
        GVariantIter* names = nullptr;
        g_variant_get(reply, "(as)", &names);
        const gchar* name = nullptr;
        std::string distributor;
        // Only the first name with the distributor prefix is kept. It is copied because the "&s"
        // strings point into reply, which is released below.
        while (g_variant_iter_loop(names, "&s", &name))
            if (distributor.empty() && g_str_has_prefix(name, kUnifiedPushDistributorPrefix)) distributor = name;
        g_variant_iter_free(names);
        g_variant_unref(reply);
        if (!distributor.empty()) registration->registerWith(distributor);
    }

    void registerWith(const std::string& distributor) {
        // The distributor sends the same token back with NewEndpoint, which is how methodCall
        // recognises this registration. Ten-second timeout.
        g_dbus_connection_call(bus_, distributor.c_str(), kUnifiedPushDistributorPath, kUnifiedPushDistributorInterface,
                               "Register", g_variant_new("(sss)", serviceName_.c_str(), kToken, "Mugzap"),
                               G_VARIANT_TYPE("(ss)"), G_DBUS_CALL_FLAGS_NONE, 10000, cancellable_,
                               &UnifiedPushRegistration::registered, this);
    }

    // The endpoint itself comes by NewEndpoint; a refusal leaves the application without push.
    static void registered(GObject* source, GAsyncResult* result, gpointer) {
        // The user data is ignored here, so this can run after cancellation without touching the
        // registration.
        if (GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr))
            g_variant_unref(reply);
    }

    static void methodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        auto* registration = static_cast<UnifiedPushRegistration*>(self);
        if (g_strcmp0(method, "NewEndpoint") == 0) {
            const gchar* token = nullptr;
            const gchar* endpoint = nullptr;
            g_variant_get(parameters, "(&s&s)", &token, &endpoint);
            const std::string url = endpoint ? endpoint : "";
            const bool ours = g_strcmp0(token, kToken) == 0;
            // The call is answered before onEndpoint runs. An endpoint for another token, or an
            // empty one, is acknowledged and dropped.
            g_dbus_method_invocation_return_value(invocation, nullptr);
            if (ours && !url.empty() && registration->onEndpoint_) registration->onEndpoint_(url);
            return;
        }
        // Messages and unregistrations need no answer beyond the acknowledgement.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    GDBusConnection* bus_;
    std::string serviceName_;
    std::function<void(const std::string&)> onEndpoint_;
    // Created per registration; the destructor cancels it and then releases it.
    GCancellable* cancellable_ = g_cancellable_new();
    guint objectId_ = 0;
};

}  // namespace

std::unique_ptr<PushRegistration> PushRegistration::registerForRemoteNotifications(
    const std::string& serviceName, std::function<void(const std::string& endpoint)> onEndpoint) {
    GError* error = nullptr;
    // The reference returned here is owned by the registration built below and released in its
    // destructor.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return nullptr;
    }
    auto registration = std::make_unique<UnifiedPushRegistration>(bus, serviceName, std::move(onEndpoint));
    // Returning nullptr destroys the registration, which unrefs the bus. Without an exported
    // Connector the distributor would have nowhere to deliver an endpoint, so no search is
    // started.
    if (!registration->exportConnector()) return nullptr;
    registration->findDistributor();
    return registration;
}

}  // namespace mugzap
