/*
 * Reads the log once from top to bottom, telling requests from events by the " -> " that marks
 * what the client sent. Requests set the surface id and fill a map from buffer id to size. An
 * attach is looked up in both, so it counts only after the lines that made its surface a window's
 * and its buffer.
 */
#include "wayland_log.hpp"

#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

namespace e2e {

namespace {

// The object id after `prefix` ("wl_buffer@") in `text`, or nothing.
std::optional<unsigned> id_after(const std::string& text, const std::string& prefix,
                                 std::size_t from = 0) {
    const std::size_t at = text.find(prefix, from);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    unsigned id = 0;
    // %u stops at the first character that is no digit: "wl_buffer@9, 0" gives 9.
    if (std::sscanf(text.c_str() + at + prefix.size(), "%u", &id) != 1) {
        return std::nullopt;
    }
    return id;
}

}  // namespace

ToplevelLog read_toplevel_log(const std::string& log) {
    ToplevelLog read;
    std::map<unsigned, core::Size> buffers;
    std::optional<unsigned> surface;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const bool sent = line.find(" -> ") != std::string::npos;
        if (sent && line.find(".get_xdg_surface(") != std::string::npos) {
            // A later get_xdg_surface replaces the surface, and attaches to the earlier one no
            // longer count.
            surface = id_after(line, "wl_surface@");
        } else if (sent && line.find(".create_buffer(") != std::string::npos) {
            const auto buffer = id_after(line, "new id wl_buffer@");
            const std::size_t after = line.find("wl_buffer@");
            int offset = 0;
            core::Size size;
            if (buffer && after != std::string::npos &&
                std::sscanf(line.c_str() + line.find(',', after) + 1, "%d, %d, %d", &offset,
                            &size.width, &size.height) == 3) {
                // Wayland reuses the ids of destroyed objects, so a new buffer must overwrite the
                // old size.
                buffers[*buffer] = size;
            }
        } else if (sent && surface && line.find(".attach(wl_buffer@") != std::string::npos &&
                   id_after(line, "-> wl_surface@") == surface) {
            const auto buffer = id_after(line, ".attach(wl_buffer@");
            // The count comes first because operator[] would insert a 0 x 0 size for an unknown
            // id.
            if (buffer && buffers.count(*buffer) != 0) {
                read.attached.push_back(buffers[*buffer]);
            }
        } else if (!sent && line.find("xdg_toplevel@") != std::string::npos &&
                   line.find(".configure(") != std::string::npos) {
            ToplevelLog::Configure configure;
            unsigned bytes = 0;
            // 11 is the length of ".configure(": "(640, 380, array[8])" gives 640 x 380 and two
            // states.
            if (std::sscanf(line.c_str() + line.find(".configure(") + 11, "%d, %d, array[%u]",
                            &configure.size.width, &configure.size.height, &bytes) == 3) {
                // Each state is a 32-bit value.
                configure.states = static_cast<int>(bytes / 4);
                read.configures.push_back(configure);
            }
        }
    }
    return read;
}

}  // namespace e2e
