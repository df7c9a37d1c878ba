#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "compositor_home.hpp"
#include "private_x_server.hpp"

namespace e2e {

// X keysyms of the keys a test presses under mutter.
namespace keysym {
inline constexpr std::uint32_t super = 0xffeb;
inline constexpr std::uint32_t left = 0xff51;
inline constexpr std::uint32_t up = 0xff52;
inline constexpr std::uint32_t down = 0xff54;
}  // namespace keysym

// A headless Wayland compositor of the test's own that tiles and maximises as GNOME's does
// (mutter, without Xwayland, on one virtual monitor), in a CompositorHome, with a session bus
// of its own. Keys come through mutter's remote-desktop service, a session of which the object
// holds open: the keyboard shortcuts of the window manager (Super+Left tiles) act on them.
class PrivateMutter {
  public:
    // Nothing when the compositor or its keyboard could not be started; `error` says why in
    // one line.
    static std::unique_ptr<PrivateMutter> start(int width, int height, std::string& error);
    ~PrivateMutter();
    PrivateMutter(const PrivateMutter&) = delete;
    PrivateMutter& operator=(const PrivateMutter&) = delete;

    // What a client needs to reach the compositor: its socket and runtime folder.
    std::vector<std::string> client_variables() const;

    // Presses the keys in turn, holding each, then lets them go in the reverse order, as a
    // hand plays a shortcut; false when the compositor did not take them.
    bool press(const std::vector<std::uint32_t>& keysyms, std::string& error);

    struct Bus;

  private:
    PrivateMutter() = default;
    std::unique_ptr<CompositorHome> home_;
    std::unique_ptr<HelperProcess> bus_daemon_;
    std::unique_ptr<HelperProcess> compositor_;
    std::unique_ptr<Bus> bus_;
};

}  // namespace e2e
