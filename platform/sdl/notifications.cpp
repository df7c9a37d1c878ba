/*
 * Sends one desktop notification over D-Bus and drops every failure silently, since the caller
 * gets no result. notify_desktop() finds the bus address, opens a connection of its own, registers
 * on it, builds the Notify call and waits for the reply. Both texts pass through valid_utf8()
 * first, because libdbus demands valid UTF-8 in string arguments. The connection lives for one
 * call only, so nothing is shared between calls.
 */
#include "platform/sdl/notifications.hpp"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/base/utf8.hpp"

namespace sdl {

namespace {

constexpr int answer_timeout_ms = 2000;
constexpr const char* app_id = "rs.osciloskop.Oscilloscope";

// The session bus's address as the session gives it; without one, the bus a systemd session
// keeps in the runtime folder. Never "autolaunch:", which would start a program.
std::string session_bus_address() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr) {
        const std::string_view given(address);
        // An empty result means no notification. A variable that is set but empty, or that begins
        // with "autolaunch:", ends here and does not fall back to the runtime folder.
        return given.rfind("autolaunch:", 0) == 0 ? std::string{} : std::string(given);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime != '/') {
        return {};
    }
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status {};
    // Only an existing socket counts, so a session without a bus gives up here instead of
    // attempting a connection.
    if (stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) {
        return {};
    }
    return "unix:path=" + socket;
}

// Appends the Notify call's arguments: app_name, replaces_id, app_icon, summary, body,
// actions, hints, expire_timeout.
bool append_arguments(DBusMessage* message, const std::string& summary, const std::string& body) {
    DBusMessageIter arguments;
    dbus_message_iter_init_append(message, &arguments);
    const char* name = "Osciloskop";
    const dbus_uint32_t replaces = 0;
    const char* icon = app_id;
    const char* summary_text = summary.c_str();
    const char* body_text = body.c_str();
    // In the notification protocol, -1 leaves the time on screen to the server.
    const dbus_int32_t expire = -1;
    if (!dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &name) ||
        !dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &replaces) ||
        !dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &icon) ||
        !dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &summary_text) ||
        !dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &body_text)) {
        return false;
    }
    // No actions are offered, but the empty array must still be there with its element type, or
    // the signature would not match.
    DBusMessageIter actions;
    if (!dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "s", &actions) ||
        !dbus_message_iter_close_container(&arguments, &actions)) {
        return false;
    }
    // The desktop entry, by which the desktop knows whose message it is.
    DBusMessageIter hints;
    // Four levels nest here: array, dictionary entry, variant, string. Each container has to be
    // closed before the one around it, hence the closing order value, entry, hints.
    DBusMessageIter entry;
    DBusMessageIter value;
    const char* key = "desktop-entry";
    const char* desktop_entry = app_id;
    if (!dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &hints) ||
        !dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) ||
        !dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) ||
        !dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &value) ||
        !dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &desktop_entry) ||
        !dbus_message_iter_close_container(&entry, &value) ||
        !dbus_message_iter_close_container(&hints, &entry) ||
        !dbus_message_iter_close_container(&arguments, &hints)) {
        return false;
    }
    return dbus_message_iter_append_basic(&arguments, DBUS_TYPE_INT32, &expire) != 0;
}

}  // namespace

std::string valid_utf8(const std::string& text) {
    std::string valid;
    std::string_view rest(text);
    // Ends only because next_code_point() takes what it read off the front of `rest`, for
    // malformed input too.
    while (!rest.empty()) {
        const auto character = core::next_code_point(rest);
        // The bus takes no NUL inside a string either.
        if (!character || *character == 0) {
            core::append_utf8(valid, U'\uFFFD');
        } else {
            core::append_utf8(valid, *character);
        }
    }
    return valid;
}

void notify_desktop(const std::string& summary, const std::string& body) {
    const std::string address = session_bus_address();
    if (address.empty()) {
        return;
    }
    DBusError error;
    dbus_error_init(&error);
    // A private connection belongs to this call alone, so it may be closed below; libdbus forbids
    // closing a shared one.
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    if (bus == nullptr) {
        dbus_error_free(&error);
        return;
    }
    // A bus that goes away is no reason for the program to end.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    // A connection opened by address has not yet said Hello to the bus, and the bus routes no
    // calls until it has.
    if (dbus_bus_register(bus, &error) != 0) {
        DBusMessage* call = dbus_message_new_method_call("org.freedesktop.Notifications",
                                                         "/org/freedesktop/Notifications",
                                                         "org.freedesktop.Notifications", "Notify");
        if (call != nullptr && append_arguments(call, valid_utf8(summary), valid_utf8(body))) {
            // Blocks for at most answer_timeout_ms. The reply's content is not used; a refusal or
            // timeout gives null and fills `error`, which is freed below.
            DBusMessage* reply =
                dbus_connection_send_with_reply_and_block(bus, call, answer_timeout_ms, &error);
            if (reply != nullptr) {
                dbus_message_unref(reply);
            }
        }
        if (call != nullptr) {
            dbus_message_unref(call);
        }
    }
    dbus_error_free(&error);
    // A private connection must be closed before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

}  // namespace sdl
