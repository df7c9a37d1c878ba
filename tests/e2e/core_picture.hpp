#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shot.hpp"

namespace e2e {

// The 640x380 picture that the headless core draws after the keys of `items`, as
// tests/web/reference_picture takes them (text is typed, "+N" waits N polls, "=N" stops N
// polls after the last key): what the real program's window must show after the same keys.
// Nothing when the core could not be run; `error` then says why.
std::optional<Shot> core_picture(const std::vector<std::string>& items, std::string& error);

// Every `scale` x `scale` block of `shot` is one colour; `shot` shrunk by it then. Nothing when
// a block is not one colour or the size is no multiple.
std::optional<Shot> unscaled(const Shot& shot, int scale);

}  // namespace e2e
