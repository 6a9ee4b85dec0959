#include "notify.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "install_paths.h"

namespace player {
namespace {

constexpr int kBusTimeoutMs = 1000;
constexpr const char* kBus = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
constexpr const char* kService = "org.freedesktop.Notifications";

// The body may be read as markup by the service: a folder name is shown as written.
std::string escapeMarkup(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c; break;
        }
    }
    return out;
}

struct Connection {
    DBusConnection* c = nullptr;
    ~Connection() {
        if (c) {
            dbus_connection_close(c);
            dbus_connection_unref(c);
        }
    }
};

struct Message {
    DBusMessage* m = nullptr;
    explicit Message(DBusMessage* message) : m(message) {}
    ~Message() {
        if (m) dbus_message_unref(m);
    }
};

// Calls a method of the bus itself and returns the reply, or null after the timeout.
DBusMessage* callBus(DBusConnection* c, const char* method, const char* argument) {
    Message call(dbus_message_new_method_call(kBus, kBusPath, kBus, method));
    if (!call.m) return nullptr;
    if (argument && !dbus_message_append_args(call.m, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID)) return nullptr;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, call.m, kBusTimeoutMs, &error);
    dbus_error_free(&error);
    return reply;
}

bool appendNotify(DBusMessage* m, const std::string& summaryText, const std::string& bodyText) {
    const char* app = "Quimbletoft";
    const dbus_uint32_t replaces = 0;
    const std::string iconName = kAppId;
    const char* icon = iconName.c_str();
    const char* summary = summaryText.c_str();
    const std::string escaped = escapeMarkup(bodyText);
    const char* body = escaped.c_str();
    const dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints, entry, variant;
    dbus_message_iter_init_append(m, &args);
    bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
         dbus_message_iter_close_container(&args, &actions);
    // The hint that ties the notification to the installed desktop entry.
    const char* key = "desktop-entry";
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
         dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
         dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
         dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant) &&
         dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &icon) &&
         dbus_message_iter_close_container(&entry, &variant) && dbus_message_iter_close_container(&hints, &entry) &&
         dbus_message_iter_close_container(&args, &hints);
    return ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
}

}  // namespace

std::string sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
        // "autolaunch:" would start a bus of our own.
        if (std::string(address).find("autolaunch:") != std::string::npos) return {};
        return address;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        const std::string socket = std::string(runtime) + "/bus";
        struct stat info {};
        if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return "unix:path=" + socket;
    }
    return {};
}

NotifyResult sendNotification(const std::string& busAddress, const std::string& summary, const std::string& body) {
    if (busAddress.empty() || busAddress.find("autolaunch:") != std::string::npos) return NotifyResult::NoBus;
    DBusError error;
    dbus_error_init(&error);
    Connection bus;
    bus.c = dbus_connection_open_private(busAddress.c_str(), &error);
    dbus_error_free(&error);
    if (!bus.c) return NotifyResult::NoBus;
    dbus_connection_set_exit_on_disconnect(bus.c, FALSE);

    // Register by hand, with a timeout, rather than with dbus_bus_register's long one.
    Message hello(callBus(bus.c, "Hello", nullptr));
    const char* name = nullptr;
    if (!hello.m || !dbus_message_get_args(hello.m, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) ||
        !dbus_bus_set_unique_name(bus.c, name)) {
        return NotifyResult::Failed;
    }
    Message owner(callBus(bus.c, "NameHasOwner", kService));
    dbus_bool_t running = FALSE;
    if (!owner.m || !dbus_message_get_args(owner.m, nullptr, DBUS_TYPE_BOOLEAN, &running, DBUS_TYPE_INVALID)) {
        return NotifyResult::Failed;
    }
    if (!running) return NotifyResult::NoService;

    Message notify(dbus_message_new_method_call(kService, "/org/freedesktop/Notifications", kService, "Notify"));
    if (!notify.m || !appendNotify(notify.m, summary, body)) return NotifyResult::Failed;
    dbus_message_set_no_reply(notify.m, TRUE);
    dbus_message_set_auto_start(notify.m, FALSE);
    if (!dbus_connection_send(bus.c, notify.m, nullptr)) return NotifyResult::Failed;
    dbus_connection_flush(bus.c);
    return NotifyResult::Sent;
}

void Notifier::notify(std::string summary, std::string body) {
    if (m_address.empty()) return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_pending, [](std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    m_pending.push_back(
        std::async(std::launch::async, [address = m_address, summary = std::move(summary), body = std::move(body)] {
            sendNotification(address, summary, body);
        }));
}

void Notifier::wait() {
    std::vector<std::future<void>> pending;
    {
        std::lock_guard lock(m_mutex);
        pending.swap(m_pending);
    }
    for (std::future<void>& f : pending) f.wait();
}

}  // namespace player
