#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "compositor_home.hpp"
#include "private_x_server.hpp"

namespace e2e {

// A headless Wayland compositor of the test's own that offers no seat at all, as weston's
// headless backend does without input devices (and a kiosk without input would), in a
// CompositorHome.
class PrivateWeston {
  public:
    // Nothing when the compositor could not be started; `error` says why in one line.
    static std::unique_ptr<PrivateWeston> start(std::string& error);
    ~PrivateWeston();
    PrivateWeston(const PrivateWeston&) = delete;
    PrivateWeston& operator=(const PrivateWeston&) = delete;

    // What a client needs to reach the compositor: its socket and runtime folder.
    std::vector<std::string> client_variables() const;

  private:
    PrivateWeston() = default;
    std::unique_ptr<CompositorHome> home_;
    std::unique_ptr<HelperProcess> compositor_;
};

}  // namespace e2e
