#include "platform/display/DesktopNotifications.h"

#include "platform/foundation/GLibMainContext.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/json/Json.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <algorithm>

namespace platform::display {

namespace {

constexpr const char* kDefaultAction = "default";
constexpr const char* kDefaultActionLabel = "打开";
constexpr const char* kPayloadHint = "payload";
// The launcher entry that docks read (the Unity launcher API): the client's desktop file.
constexpr const char* kLauncherEntryUri = "application://vaxiqo.desktop";
constexpr const char* kLauncherEntryPath = "/com/vaxiqo/parents/LauncherEntry";
constexpr const char* kLauncherEntryInterface = "com.canonical.Unity.LauncherEntry";

}

struct DesktopNotifications::Open {
    std::weak_ptr<DesktopNotifications> owner;
    NotifyNotification* notification = nullptr;
    std::function<void()> activated;

    ~Open()
    {
        g_signal_handlers_disconnect_by_data(notification, this);
        g_object_unref(notification);
    }
};

std::shared_ptr<DesktopNotifications> DesktopNotifications::connect(const std::string& applicationName, std::string& why)
{
    if (!notify_is_initted() && !notify_init(applicationName.c_str())) {
        why = "the notification library did not start";
        return nullptr;
    }
    char* name = nullptr;
    char* vendor = nullptr;
    char* version = nullptr;
    char* specVersion = nullptr;
    if (!notify_get_server_info(&name, &vendor, &version, &specVersion)) {
        notify_uninit();
        why = "no notification service on the session bus";
        return nullptr;
    }
    Log::write(std::string("notifications: ") + (name ? name : "?") + " " + (version ? version : "?"));
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(specVersion);
    // The service's answers (clicks, closings) are GLib signals on the default context.
    GLibMainContext::shared().serve();
    return std::shared_ptr<DesktopNotifications>(new DesktopNotifications());
}

DesktopNotifications::~DesktopNotifications()
{
    m_open.clear();
    notify_uninit();
}

bool DesktopNotifications::show(const UserNotification& notification, std::function<void()> activated)
{
    NotifyNotification* shown = notify_notification_new(notification.title.c_str(), notification.body.c_str(), nullptr);
    if (notification.userInfo.is_object() && notification.userInfo.contains(kPayloadHint)) {
        const auto& payload = notification.userInfo.at(kPayloadHint);
        const std::string text = payload.is_string() ? payload.get<std::string>() : payload.dump();
        notify_notification_set_hint(shown, kPayloadHint, g_variant_new_string(text.c_str()));
    }
    auto open = std::make_unique<Open>();
    open->owner = weak_from_this();
    open->notification = shown;
    open->activated = std::move(activated);
    Open* raw = open.get();
    notify_notification_add_action(shown, kDefaultAction, kDefaultActionLabel,
        [](NotifyNotification*, char*, gpointer data) {
            auto* clicked = static_cast<Open*>(data);
            if (clicked->activated)
                clicked->activated();
        },
        raw, nullptr);
    g_signal_connect(shown, "closed", G_CALLBACK(+[](NotifyNotification*, gpointer data) {
        auto* closed = static_cast<Open*>(data);
        // Forgotten after the signal: the library still holds the notification while it emits.
        RunLoop::main().post([owner = closed->owner, closed] {
            if (auto self = owner.lock())
                self->forget(closed);
        });
    }), raw);
    GError* error = nullptr;
    if (!notify_notification_show(shown, &error)) {
        Log::write(std::string("notifications: not shown (") + (error ? error->message : "no reason") + ")");
        g_clear_error(&error);
        return false;
    }
    m_open.push_back(std::move(open));
    return true;
}

void DesktopNotifications::forget(const Open* open)
{
    std::erase_if(m_open, [open](const std::unique_ptr<Open>& each) { return each.get() == open; });
}

void DesktopNotifications::showBadge(long count)
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count > 0));
    g_dbus_connection_emit_signal(bus, nullptr, kLauncherEntryPath, kLauncherEntryInterface, "Update",
        g_variant_new("(sa{sv})", kLauncherEntryUri, &properties), nullptr);
    g_object_unref(bus);
}

}
