/*
 * Puts the client's notifications and its badge count on the desktop over the session bus.
 * Connecting proves that a notification service answers before an object exists, then subscribes
 * to that service's action signal. Each notification shown leaves its id and handler in a bounded
 * list, and a click signal is matched to that list by id, then answered later from the main queue.
 * The badge takes a separate path: a plain bus signal that needs no notification service.
 */
#include "platform/display/DesktopNotifications.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/GLibMainContext.h"
#include "platform/foundation/Log.h"
#include "platform/json/Json.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <algorithm>

namespace platform::display {

namespace {

constexpr const char* kDefaultAction = "default";
constexpr const char* kDefaultActionLabel = "打开";
// Both the key read from the user info and the name of the hint sent.
constexpr const char* kPayloadHint = "payload";
constexpr const char* kServiceName = "org.freedesktop.Notifications";
constexpr const char* kServicePath = "/org/freedesktop/Notifications";
// The launcher entry that docks read (the Unity launcher API): the client's desktop file.
constexpr const char* kLauncherEntryUri = "application://vaxiqo.desktop";
constexpr const char* kLauncherEntryPath = "/com/vaxiqo/parents/LauncherEntry";
constexpr const char* kLauncherEntryInterface = "com.canonical.Unity.LauncherEntry";

}

std::shared_ptr<DesktopNotifications> DesktopNotifications::connect(const std::string& applicationName, std::string& why)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        why = std::string("no session bus: ") + (error ? error->message : "no reason given");
        g_clear_error(&error);
        return nullptr;
    }
    if (!notify_is_initted() && !notify_init(applicationName.c_str())) {
        g_object_unref(bus);
        why = "the notification library did not start";
        return nullptr;
    }
    char* name = nullptr;
    char* vendor = nullptr;
    char* version = nullptr;
    char* specVersion = nullptr;
    // A round trip to the daemon: the library can start with nobody listening, so only an answer
    // here proves a service. The strings it returns are ours to free.
    if (!notify_get_server_info(&name, &vendor, &version, &specVersion)) {
        notify_uninit();
        g_object_unref(bus);
        why = "a session bus, but no notification service on it";
        return nullptr;
    }
    Log::write(std::string("notifications: ") + (name ? name : "?") + " " + (version ? version : "?"));
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(specVersion);
    // The service's answers (clicks) are signals on the bus, dispatched on the default context.
    GLibMainContext::shared().serve();
    // Takes over the bus reference. Subscribing is a second step because weak_from_this() gives an
    // empty pointer until a shared_ptr owns the object.
    auto notifications = std::shared_ptr<DesktopNotifications>(new DesktopNotifications(bus));
    notifications->answerActions();
    return notifications;
}

DesktopNotifications::DesktopNotifications(GDBusConnection* bus)
    : m_bus(bus)
{
}

// Our own subscription rather than libnotify's: libnotify stops answering a notification's
// actions once the daemon has closed it, and a daemon's history brings closed ones back.
void DesktopNotifications::answerActions()
{
    using Owner = std::weak_ptr<DesktopNotifications>;
    m_actionSubscription = g_dbus_connection_signal_subscribe(m_bus, nullptr, kServiceName, "ActionInvoked",
        kServicePath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data) {
            // g_variant_get needs a matching format, so a signal of another shape is dropped
            // first.
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)")))
                return;
            guint32 id = 0;
            const char* action = nullptr;
            g_variant_get(parameters, "(u&s)", &id, &action);
            // The subscription holds only a weak owner, so it doesn't keep the object alive; a
            // signal arriving after its end is ignored.
            if (auto self = static_cast<Owner*>(data)->lock())
                self->actionInvoked(id, action ? action : "");
        },
        new Owner(weak_from_this()), [](gpointer data) { delete static_cast<Owner*>(data); });
}

DesktopNotifications::~DesktopNotifications()
{
    // Unsubscribing needs the connection, so it comes before our reference to it is dropped.
    g_dbus_connection_signal_unsubscribe(m_bus, m_actionSubscription);
    g_object_unref(m_bus);
    notify_uninit();
}

bool DesktopNotifications::show(const UserNotification& notification, std::function<void()> activated)
{
    NotifyNotification* shown = notify_notification_new(notification.title.c_str(), notification.body.c_str(), nullptr);
    if (notification.userInfo.is_object() && notification.userInfo.contains(kPayloadHint)) {
        const auto& payload = notification.userInfo.at(kPayloadHint);
        // A string payload goes as it is, since dump() would add quotes: abc stays abc. An object
        // becomes its JSON text.
        const std::string text = payload.is_string() ? payload.get<std::string>() : payload.dump();
        notify_notification_set_hint(shown, kPayloadHint, g_variant_new_string(text.c_str()));
    }
    // Kept until the person acts on it: a push (the child off the bus) is still there to click when
    // they come back to the desk. Daemons may not answer a click once they have expired one.
    notify_notification_set_timeout(shown, NOTIFY_EXPIRES_NEVER);
    // The daemon offers the click; the subscription above answers it.
    notify_notification_add_action(shown, kDefaultAction, kDefaultActionLabel, [](NotifyNotification*, char*, gpointer) {},
        nullptr, nullptr);
    GError* error = nullptr;
    const bool sent = notify_notification_show(shown, &error);
    guint id = 0;
    // The daemon assigns the id during the show, so it is read after that call and before the
    // object is released.
    g_object_get(shown, "id", &id, nullptr);
    g_object_unref(shown);
    if (!sent) {
        Log::write(std::string("notifications: not shown (") + (error ? error->message : "no reason") + ")");
        g_clear_error(&error);
        return false;
    }
    // With 50 entries held, the 51st pushes out the oldest, whose click then finds no handler.
    if (m_shown.size() == kAnswered)
        m_shown.pop_front();
    m_shown.push_back({id, std::move(activated)});
    return true;
}

void DesktopNotifications::actionInvoked(std::uint32_t id, const std::string& action)
{
    if (action != kDefaultAction)
        return;
    // The subscription filters by service, not by application, so an id that isn't in the list is
    // ignored.
    const auto found = std::find_if(m_shown.begin(), m_shown.end(), [id](const Shown& each) { return each.id == id; });
    if (found == m_shown.end() || !found->activated)
        return;
    // Answered from the run loop, not inside the bus's dispatch: the answer may show screens.
    dispatch::mainQueue().async([weak = weak_from_this(), id] {
        auto self = weak.lock();
        if (!self)
            return;
        // Looked up again by id: a show() in between may have dropped the entry.
        const auto clicked = std::find_if(self->m_shown.begin(), self->m_shown.end(), [id](const Shown& each) { return each.id == id; });
        if (clicked != self->m_shown.end() && clicked->activated) {
            // Called through a copy, because the handler may itself call show() and push its own
            // entry out. The entry stays, so a second click is answered too.
            auto activated = clicked->activated;
            activated();
        }
    });
}

void DesktopNotifications::showBadge(long count)
{
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count));
    // A count of 3 is visible; 0 or less is hidden.
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count > 0));
    g_dbus_connection_emit_signal(m_bus, nullptr, kLauncherEntryPath, kLauncherEntryInterface, "Update",
        g_variant_new("(sa{sv})", kLauncherEntryUri, &properties), nullptr);
}

}
