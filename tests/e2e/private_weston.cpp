/*
 * Runs a headless weston for clients that need a compositor without a seat. start() makes the home
 * folder, launches weston in it and returns once the socket exists; client_variables() then points
 * clients at that socket.
 */
#include "private_weston.hpp"

#include <filesystem>

#include "session.hpp"

namespace e2e {

namespace {

// Used for weston's argument, for the wait and for the clients, which must agree.
constexpr const char* socket_name = "wayland-weston";

}  // namespace

std::unique_ptr<PrivateWeston> PrivateWeston::start(std::string& error) {
    std::unique_ptr<PrivateWeston> weston(new PrivateWeston);
    weston->home_ = CompositorHome::make(error);
    if (!weston->home_) {
        return nullptr;
    }
    const std::filesystem::path& runtime = weston->home_->runtime();
    weston->compositor_ = HelperProcess::start(
        weston->home_->as_user({"weston", "--backend=headless-backend.so", "--no-config",
                                std::string{"--socket="}.append(socket_name)}),
        "", error,
        {std::string{"XDG_RUNTIME_DIR="}.append(runtime.string()),
         std::string{"HOME="}.append(runtime.string())});
    if (!weston->compositor_) {
        return nullptr;
    }
    const std::filesystem::path socket = runtime / socket_name;
    // The wait also ends when weston dies, so running() is asked again to tell that from success.
    if (!wait_until(
            [&] { return !weston->compositor_->running() || std::filesystem::exists(socket); },
            patience(15)) ||
        !weston->compositor_->running()) {
        error = "weston did not come up";
        return nullptr;
    }
    return weston;
}

// Weston is stopped before its runtime folder goes.
PrivateWeston::~PrivateWeston() {
    compositor_.reset();
    home_.reset();
}

std::vector<std::string> PrivateWeston::client_variables() const {
    const std::filesystem::path& runtime = home_->runtime();
    return {std::string{"WAYLAND_DISPLAY="}.append((runtime / socket_name).string()),
            std::string{"XDG_RUNTIME_DIR="}.append(runtime.string())};
}

}  // namespace e2e
