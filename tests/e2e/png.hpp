#pragma once

#include <string>

#include "shot.hpp"

namespace e2e {

// Writes the shot as an 8-bit RGB PNG; false when the file cannot be written.
bool write_png(const std::string& path, const Shot& shot);

}  // namespace e2e
