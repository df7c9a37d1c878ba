#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/entry/keyboard_buffer.hpp"

namespace desktop {

// What the command line asks for.
struct CommandLine {
    enum class Action {
        Run,
        Help,
        Version,
        // A usage error: `error` is the one line to print, and the status is 2.
        Refuse,
    };
    Action action = Action::Run;
    // The keys of --answers, typed from the start.
    std::vector<core::Key> answers;
    std::string error;
};

// The options of `arguments` (argv after the program's name): --answers=LIST or --answers LIST,
// -h or --help, -V or --version, and -- before nothing else. Everything on it is untrusted: a
// refusal quotes an argument only with its control characters escaped and shortened.
CommandLine read_command_line(const std::vector<std::string_view>& arguments);

// The text --help prints.
std::string help_text();
// The line --version prints.
std::string version_text();

}  // namespace desktop
