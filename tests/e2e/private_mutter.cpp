/*
 * Runs a headless mutter on a message bus of its own and plays key presses into it over D-Bus.
 * start() brings the parts up in the order they depend on one another: home folder, bus daemon,
 * compositor, bus connection, remote-desktop session. When a step fails it returns null, and the
 * destructor takes down what was already up. Bus holds the connection and the session's object
 * path, which press() uses to send key events. Clients reach the compositor through
 * client_variables(), which names the same socket that start() waited for.
 */
#include "private_mutter.hpp"

#include <dbus/dbus.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "session.hpp"

namespace e2e {

namespace {

// Given to mutter as its display name, awaited as a file in the runtime folder and handed to
// clients, so these uses must agree.
constexpr const char* socket_name = "wayland-mutter";
// Doubles as bus name and interface name in the CreateSession call; the session object has a
// separate interface.
constexpr const char* service = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* session_interface = "org.gnome.Mutter.RemoteDesktop.Session";

using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

// The test process and the compositor run as two users under root; this bus lets both in.
std::string bus_configuration(const std::filesystem::path& socket) {
    return std::string{
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
        "1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:path="}
        .append(socket.string())
        .append(
            "</listen>\n"
            "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow user=\"*\"/>\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n");
}

}  // namespace

// A connection to the session bus, and the remote-desktop session that mutter keeps only while
// the connection that made it stays.
struct PrivateMutter::Bus {
    DBusConnection* connection = nullptr;
    // The object path from the CreateSession reply; empty until start() has that reply.
    std::string session;

    ~Bus() {
        if (connection != nullptr) {
            // The connection was opened as a private one, and libdbus requires its owner to close
            // such a connection before dropping the last reference.
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
        }
    }

    // The reply to a method call; nothing, with `error` set, when the call failed.
    Message call(const char* destination, const std::string& path, const char* interface,
                 const char* method, const std::function<void(DBusMessage*)>& arguments,
                 std::string& error) {
        Message message(dbus_message_new_method_call(destination, path.c_str(), interface, method),
                        &dbus_message_unref);
        if (!message) {
            error = "out of memory";
            return {nullptr, &dbus_message_unref};
        }
        // An empty function stands for a call without arguments, as CreateSession and Start are
        // sent.
        if (arguments) {
            arguments(message.get());
        }
        DBusError failure;
        dbus_error_init(&failure);
        // Blocks until an answer or the timeout, which libdbus takes in milliseconds. An error
        // reply is turned into `failure` and a null result, so a reply returned from here is a
        // successful one.
        Message reply(
            dbus_connection_send_with_reply_and_block(
                connection, message.get(), static_cast<int>(patience(5).count()), &failure),
            &dbus_message_unref);
        if (!reply) {
            error = std::string{method}.append(": ").append(
                failure.message != nullptr ? failure.message : "no reply");
            dbus_error_free(&failure);
        }
        return reply;
    }

    // Asks the bus daemon whether the name has an owner. False with `error` untouched means that
    // the name has none yet; a failed call leaves its reason in `error`, which start() reports if
    // mutter does not come up.
    bool has_service(std::string& error) {
        const char* name = service;
        const auto reply = call(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            [&](DBusMessage* m) {
                dbus_message_append_args(m, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
            },
            error);
        dbus_bool_t owned = FALSE;
        return reply &&
               dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_BOOLEAN, &owned,
                                     DBUS_TYPE_INVALID) &&
               owned;
    }
};

std::unique_ptr<PrivateMutter> PrivateMutter::start(int width, int height, std::string& error) {
    std::unique_ptr<PrivateMutter> mutter(new PrivateMutter);
    mutter->home_ = CompositorHome::make(error);
    if (!mutter->home_) {
        return nullptr;
    }
    const CompositorHome& home = *mutter->home_;
    const std::filesystem::path bus_folder = home.folder() / "bus";
    if (!home.make_writable(bus_folder, error)) {
        return nullptr;
    }
    const std::filesystem::path bus_socket = bus_folder / "socket";
    const std::filesystem::path configuration = home.folder() / "bus.conf";
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the daemon starts and reads it.
    std::ofstream(configuration) << bus_configuration(bus_socket);
    mutter->bus_daemon_ = HelperProcess::start(
        home.as_user({"dbus-daemon", "--nofork",
                      std::string{"--config-file="}.append(configuration.string())}),
        "", error);
    if (!mutter->bus_daemon_) {
        return nullptr;
    }
    // The wait ends on the socket or on the daemon's death, so a daemon that exits at once does
    // not use up the whole wait. The second running() tells the two apart.
    if (!wait_until(
            [&] { return !mutter->bus_daemon_->running() || std::filesystem::exists(bus_socket); },
            patience(10)) ||
        !mutter->bus_daemon_->running()) {
        error = "the session bus for mutter did not come up";
        return nullptr;
    }
    const std::string bus_address = std::string{"unix:path="}.append(bus_socket.string());
    const std::filesystem::path& runtime = home.runtime();
    // A width of 1280 and a height of 1024 give the monitor argument 1280x1024. The bus address
    // has to be in the environment because has_service() looks for mutter's service on that bus.
    mutter->compositor_ = HelperProcess::start(
        home.as_user({"mutter", "--headless", "--wayland", "--no-x11",
                      std::string{"--wayland-display="}.append(socket_name), "--virtual-monitor",
                      std::to_string(width).append("x").append(std::to_string(height))}),
        "", error,
        {std::string{"XDG_RUNTIME_DIR="}.append(runtime.string()),
         std::string{"HOME="}.append(runtime.string()),
         std::string{"DBUS_SESSION_BUS_ADDRESS="}.append(bus_address),
         // The window manager's settings are its defaults, whatever a user has set.
         "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"});
    if (!mutter->compositor_) {
        return nullptr;
    }
    // Stored in the object before connecting, so that the early returns below also close and
    // release the connection.
    mutter->bus_ = std::make_unique<Bus>();
    Bus& bus = *mutter->bus_;
    DBusError failure;
    dbus_error_init(&failure);
    bus.connection = dbus_connection_open_private(bus_address.c_str(), &failure);
    // Registering sends the Hello that the bus demands before other messages; opening a private
    // connection does not send it. If opening fails, registration is skipped and `failure` keeps
    // the reason.
    if (bus.connection == nullptr || dbus_bus_register(bus.connection, &failure) == FALSE) {
        error = std::string{"cannot reach mutter's session bus: "}.append(
            failure.message != nullptr ? failure.message : "");
        dbus_error_free(&failure);
        return nullptr;
    }
    std::string bus_error;
    const std::filesystem::path socket = runtime / socket_name;
    if (!wait_until(
            [&] {
                // The socket alone is not enough, since CreateSession needs an owner for the
                // service name. The file is tested first, so the bus is not asked while the socket
                // is missing.
                return !mutter->compositor_->running() ||
                       (std::filesystem::exists(socket) && bus.has_service(bus_error));
            },
            patience(20)) ||
        !mutter->compositor_->running()) {
        error = std::string{"mutter did not come up"}
                    .append(bus_error.empty() ? "" : ": ")
                    .append(bus_error);
        return nullptr;
    }
    const auto created =
        bus.call(service, "/org/gnome/Mutter/RemoteDesktop", service, "CreateSession", {}, error);
    const char* path = nullptr;
    if (!created || !dbus_message_get_args(created.get(), nullptr, DBUS_TYPE_OBJECT_PATH, &path,
                                           DBUS_TYPE_INVALID)) {
        error = std::string{"no remote-desktop session from mutter: "}.append(error);
        return nullptr;
    }
    // `path` points into the reply held by `created`, so the text is copied while that reply is
    // alive.
    bus.session = path;
    if (!bus.call(service, bus.session, session_interface, "Start", {}, error)) {
        return nullptr;
    }
    return mutter;
}

// Closing the connection first ends the remote-desktop session while mutter still runs. The
// compositor then goes before the bus it uses, and the folder with the sockets and the
// configuration goes last.
PrivateMutter::~PrivateMutter() {
    bus_.reset();
    compositor_.reset();
    bus_daemon_.reset();
    home_.reset();
}

std::vector<std::string> PrivateMutter::client_variables() const {
    const std::filesystem::path& runtime = home_->runtime();
    return {std::string{"WAYLAND_DISPLAY="}.append((runtime / socket_name).string()),
            std::string{"XDG_RUNTIME_DIR="}.append(runtime.string())};
}

bool PrivateMutter::press(const std::vector<std::uint32_t>& keysyms, std::string& error) {
    const auto send = [&](std::uint32_t keysym, bool down) {
        // libdbus reads arguments through pointers to its own fixed-width types; a pointer to a
        // plain bool would have it read past the variable.
        const dbus_uint32_t key = keysym;
        const dbus_bool_t pressed = down ? TRUE : FALSE;
        return static_cast<bool>(bus_->call(
            service, bus_->session, session_interface, "NotifyKeyboardKeysym",
            [&](DBusMessage* m) {
                dbus_message_append_args(m, DBUS_TYPE_UINT32, &key, DBUS_TYPE_BOOLEAN, &pressed,
                                         DBUS_TYPE_INVALID);
            },
            error));
    };
    // For {super, left} the calls are super down, left down, left up, super up, so the modifier is
    // held for the whole time that left is down. An empty list sends nothing and returns true.
    for (const std::uint32_t key : keysyms) {
        if (!send(key, true)) {
            return false;
        }
    }
    for (auto key = keysyms.rbegin(); key != keysyms.rend(); ++key) {
        if (!send(*key, false)) {
            return false;
        }
    }
    return true;
}

}  // namespace e2e
