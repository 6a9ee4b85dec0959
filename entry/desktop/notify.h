// Desktop notifications ("Picture saved") through the notification service of the user's
// session (org.freedesktop.Notifications on the session bus). It never starts anything: no
// bus is launched when the session has none, and no service is activated when none runs.
// Then it stays silent, which is fine: the log says where the picture went.
#pragma once

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace player {

enum class NotifyResult {
    Sent,       // handed to the running notification service
    NoBus,      // no session bus to reach
    NoService,  // the bus runs, but nobody shows notifications
    Failed,     // the bus did not answer as a bus should
};

// The session bus address: $DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when that
// socket exists, else "". An address that would launch a bus of its own counts as none.
std::string sessionBusAddress();

// Sends one notification and waits (at most about a second) for the bus, not for the service.
NotifyResult sendNotification(const std::string& busAddress, const std::string& summary, const std::string& body);

// Sends notifications in the background, so that the game's frame never waits for the bus.
class Notifier {
public:
    explicit Notifier(std::string busAddress) : m_address(std::move(busAddress)) {}
    ~Notifier() { wait(); }
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    void notify(std::string summary, std::string body);
    // Waits until everything handed over so far has been sent or given up.
    void wait();

private:
    std::string m_address;
    std::mutex m_mutex;
    std::vector<std::future<void>> m_pending;
};

}  // namespace player
