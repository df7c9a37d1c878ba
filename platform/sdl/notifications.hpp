#pragma once

#include <string>

namespace sdl {

// Shows a message on the desktop through the freedesktop notification service of the session's
// message bus, where there is one and it answers within a couple of seconds; otherwise does
// nothing. It blocks while it waits for the answer, so it is called off the window's thread.
// Nothing but the bus's own connection is ever made: no program is started for it.
void notify_desktop(const std::string& summary, const std::string& body);

// `text` with every byte that is not part of valid UTF-8 as U+FFFD, as the bus requires.
std::string valid_utf8(const std::string& text);

}  // namespace sdl
