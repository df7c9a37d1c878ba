#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/geometry.hpp"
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

// Whether the part `space` of `shot` (a window, a tile) shows the whole 640x380 `picture` at its
// shape, as large as it fits and centred, with black bars beside it: nothing when it does, else
// what differs first. Only the middle of each part of `picture` that is one colour is compared,
// so that any filter of the stretch, and a pixel's rounding, pass; a picture cut or stretched
// out of its shape does not. Of a space that reaches beyond the shot (a window larger than the
// screen) the part on the shot is compared.
std::optional<std::string> whole_picture_mismatch(const Shot& shot, const core::Rect& space,
                                                  const Shot& picture);

}  // namespace e2e
