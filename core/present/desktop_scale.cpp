#include "core/present/desktop_scale.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/base/c_locale.hpp"

namespace core {

namespace {

// The whole scale nearest to `value`, or nothing for a value that names no scale.
std::optional<int> nearest_scale(double value) {
    if (!std::isfinite(value) || value < 0.5) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(std::fmin(value, largest_scale)));
}

// The whole text as a number in the C locale's syntax; nothing when anything else is in it.
std::optional<double> number_in(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    const ScopedCLocale c_locale;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

int desktop_scale(const ScaleSettings& settings) {
    for (const std::string_view text : {settings.gdk_scale, settings.qt_scale_factor}) {
        if (const auto value = number_in(text)) {
            if (const auto scale = nearest_scale(*value)) {
                return *scale;
            }
        }
    }
    if (settings.xft_dpi) {
        if (const auto scale = nearest_scale(*settings.xft_dpi / 96.0)) {
            return *scale;
        }
    }
    return 1;
}

std::optional<double> xft_dpi(std::string_view resources) {
    constexpr std::string_view name = "Xft.dpi";
    std::optional<double> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        if (line.substr(0, name.size()) != name) {
            continue;
        }
        line.remove_prefix(name.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        if (line.empty() || line.front() != ':') {
            continue;
        }
        // The last setting in the database counts, as it does for the resource manager.
        found = number_in(line.substr(1));
    }
    return found;
}

int whole_scale(double ratio) {
    if (!std::isfinite(ratio) || ratio < 1.0 || ratio > largest_scale) {
        return 0;
    }
    const double whole = std::round(ratio);
    return std::fabs(ratio - whole) < 1e-9 ? static_cast<int>(whole) : 0;
}

}  // namespace core
