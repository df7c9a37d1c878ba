#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compositor_home.hpp"
#include "private_x_server.hpp"
#include "shot.hpp"

namespace e2e {

// What the test's sway is like.
struct SwayOptions {
    // Every window floats without a border; otherwise sway tiles them side by side, without
    // borders or gaps.
    bool floating = true;
    // The output's pixels, and the scale that the compositor draws its clients at there.
    int width = 1280;
    int height = 1024;
    int scale = 1;
};

// A headless Wayland compositor of the test's own (sway, without input devices or Xwayland,
// on one output), in a CompositorHome. Keys come through virtual keyboards (wtype), pictures
// through the screen-copy protocol (grim).
class PrivateSway {
  public:
    // Nothing when the compositor could not be started; `error` says why in one line.
    static std::unique_ptr<PrivateSway> start(const SwayOptions& options, std::string& error);
    static std::unique_ptr<PrivateSway> start(std::string& error) { return start({}, error); }
    ~PrivateSway();
    PrivateSway(const PrivateSway&) = delete;
    PrivateSway& operator=(const PrivateSway&) = delete;

    // What a client needs to reach the compositor: its socket and runtime folder.
    std::vector<std::string> client_variables() const;

    // Runs `arguments` (wtype, grim) as a client to its end; false when it fails.
    bool run(const std::vector<std::string>& arguments, std::string& error);
    // Gives sway a command, as its keyboard shortcuts and its users do ("resize set 1000 380").
    bool command(const std::string& text, std::string& error);
    // A keyboard that stays on the seat until the object goes: a virtual keyboard that types
    // nothing.
    std::unique_ptr<HelperProcess> lasting_keyboard(std::string& error);
    // Types `text` through a virtual keyboard that comes for it and goes; '\r' is Enter.
    bool type(const std::string& text, std::string& error);

    // The whole output, in its pixels.
    std::optional<Shot> grab(std::string& error);
    // The part of the output that differs from its background: the one window on it.
    std::optional<Shot> grab_window(std::string& error);

  private:
    PrivateSway() = default;
    std::unique_ptr<CompositorHome> home_;
    std::unique_ptr<HelperProcess> compositor_;
};

}  // namespace e2e
