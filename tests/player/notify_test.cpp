// Desktop notifications: sent to the notification service of a private session bus, and
// silence without a bus or a service. Nothing is ever launched: no bus, no service.
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>

#include "notify.h"
#include "player_process.h"

namespace player {
namespace {
namespace fs = std::filesystem;

// A session bus of our own, and a notification service on it that keeps what it is sent.
class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qt-notify-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        if (std::system("command -v dbus-daemon >/dev/null 2>&1") != 0) GTEST_SKIP() << "dbus-daemon is not installed";
        m_address = "unix:path=" + (m_dir / "bus").string();
        m_bus = std::make_unique<playertest::Process>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + m_address},
            playertest::EnvChanges{}, m_dir / "dbus");
        ASSERT_TRUE(playertest::waitFor([&] { return fs::exists(m_dir / "bus"); }, 20)) << m_bus->err();
        // The player gives the bus a second to answer; a daemon just started on a loaded machine
        // can take longer than that before it answers its first caller.
        ASSERT_TRUE(playertest::waitFor(
            [&] { return sendNotification(m_address, "warming up", "") != NotifyResult::Failed; }, 20))
            << m_bus->err();
    }
    void TearDown() override {
        if (m_service) {
            dbus_connection_close(m_service);
            dbus_connection_unref(m_service);
        }
        m_bus.reset();
        fs::remove_all(m_dir);
    }
    void startService() {
        DBusError error;
        dbus_error_init(&error);
        m_service = dbus_connection_open_private(m_address.c_str(), &error);
        ASSERT_NE(m_service, nullptr) << error.message;
        ASSERT_TRUE(dbus_bus_register(m_service, &error)) << error.message;
        ASSERT_EQ(dbus_bus_request_name(m_service, "org.freedesktop.Notifications", 0, &error),
                  DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);
    }
    // The next Notify call the service gets, as "app|icon|summary|body|desktop-entry".
    std::string nextNotification() {
        for (int i = 0; i < 200; ++i) {
            dbus_connection_read_write(m_service, 50);
            while (DBusMessage* m = dbus_connection_pop_message(m_service)) {
                std::string seen;
                if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) {
                    EXPECT_FALSE(dbus_message_get_auto_start(m)) << "no service is started for it";
                    DBusMessageIter args;
                    dbus_message_iter_init(m, &args);
                    const char* text = nullptr;
                    for (int field = 0; field < 7; ++field, dbus_message_iter_next(&args)) {
                        if (field == 1 || field == 5) continue;  // replaces id, actions
                        if (field == 6) {                        // hints: {"desktop-entry": <name>}
                            DBusMessageIter hints, entry, value;
                            dbus_message_iter_recurse(&args, &hints);
                            dbus_message_iter_recurse(&hints, &entry);
                            dbus_message_iter_get_basic(&entry, &text);
                            seen += std::string(text) + "=";
                            dbus_message_iter_next(&entry);
                            dbus_message_iter_recurse(&entry, &value);
                            dbus_message_iter_get_basic(&value, &text);
                            seen += text;
                            continue;
                        }
                        dbus_message_iter_get_basic(&args, &text);
                        seen += std::string(text) + "|";
                    }
                }
                dbus_message_unref(m);
                if (!seen.empty()) return seen;
            }
        }
        return "";
    }

    fs::path m_dir;
    std::string m_address;
    std::unique_ptr<playertest::Process> m_bus;
    DBusConnection* m_service = nullptr;
};

TEST_F(NotifyTest, ReachesTheRunningServiceOnly) {
    // The bus runs but nobody shows notifications: nothing is started for them.
    EXPECT_EQ(sendNotification(m_address, "Picture saved", "/home/ann/Pictures/Quimbletoft"), NotifyResult::NoService);

    startService();
    EXPECT_EQ(sendNotification(m_address, "Picture saved", "/home/ann & bob/<Pictures>/Quimbletoft"),
              NotifyResult::Sent);
    EXPECT_EQ(nextNotification(),
              "Quimbletoft|com.zerandim.Quimbletoft|Picture saved|"
              "/home/ann &amp; bob/&lt;Pictures&gt;/Quimbletoft|desktop-entry=com.zerandim.Quimbletoft");

    // In the background, as the player sends them.
    Notifier notifier(m_address);
    notifier.notify("Picture saved", "/tmp/gallery");
    notifier.wait();
    EXPECT_EQ(nextNotification(),
              "Quimbletoft|com.zerandim.Quimbletoft|Picture saved|/tmp/gallery|"
              "desktop-entry=com.zerandim.Quimbletoft");
}

TEST(Notify, WithoutASessionBusItStaysSilent) {
    for (const char* address :
         {"", "unix:path=/nonexistent/quimbletoft/bus", "autolaunch:", "unix:path=/x;autolaunch:"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(sendNotification(address, "Picture saved", "/tmp"), NotifyResult::NoBus);
    }
}

TEST(Notify, TheSessionBusIsTheSessionsOwnOrNone) {
    const fs::path runtime = fs::temp_directory_path() / ("qt-runtime-" + std::to_string(::getpid()));
    fs::create_directories(runtime);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", 1);
    EXPECT_EQ(sessionBusAddress(), "unix:path=/run/user/1000/bus");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "autolaunch:", 1);  // would start a bus of our own
    EXPECT_EQ(sessionBusAddress(), "");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(sessionBusAddress(), "") << "no socket in the runtime folder";
    // The socket a user session puts in the runtime folder.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socket = (runtime / "bus").string();
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(sessionBusAddress(), "unix:path=" + socket);
    ::close(fd);
    ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(runtime);
}

}  // namespace
}  // namespace player
