#pragma once

#include <string>
#include <vector>

#include "core/base/geometry.hpp"

namespace e2e {

// What a Wayland client's protocol log (WAYLAND_DEBUG=1, on its standard error) says of its one
// toplevel window: every configure the compositor sent it, and the size of every buffer it
// attached to the window's surface, in order. Sizes are in the surface's own pixels, which a
// compositor at another scale shows larger.
struct ToplevelLog {
    struct Configure {
        // 0 x 0: the size is the client's to choose.
        core::Size size;
        // How many states the configure lists (maximised, tiled to an edge, activated, ...).
        int states = 0;
    };
    std::vector<Configure> configures;
    std::vector<core::Size> attached;
};

ToplevelLog read_toplevel_log(const std::string& log);

}  // namespace e2e
