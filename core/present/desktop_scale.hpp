#pragma once

#include <optional>
#include <string_view>

namespace core {

// What a desktop says about how large it draws: the settings that desktops on X11 leave for
// their programs. Each is empty or missing when not set.
struct ScaleSettings {
    // The resource database's Xft.dpi; 96 is a scale of 1.
    std::optional<double> xft_dpi;
    // The environment's GDK_SCALE and QT_SCALE_FACTOR, as text.
    std::string_view gdk_scale;
    std::string_view qt_scale_factor;
};

// The largest scale that the window is ever opened at, far above any screen's density; it keeps
// the window's size in range whatever a setting says.
inline constexpr int largest_scale = 8;

// The whole scale nearest to what the settings name, GDK_SCALE first, then QT_SCALE_FACTOR,
// then Xft.dpi; 1 where none names a scale of at least 1. A setting that is no number, not
// finite or below 0.5 names none, and the next is asked.
int desktop_scale(const ScaleSettings& settings);

// Xft.dpi's value in a resource database's text ("Xft.dpi:\t192\n"); nothing when the database
// does not set it or sets it to no number.
std::optional<double> xft_dpi(std::string_view resources);

// A device-pixel ratio that is a whole number from 1 to largest_scale, as that number; 0 for any
// other (1.25, 1.5, not finite).
int whole_scale(double ratio);

}  // namespace core
