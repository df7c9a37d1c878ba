/*
 * Turns the desktop program's arguments into a single CommandLine value and builds the help and
 * version texts. Arguments are read from left to right, and the first request for help or the
 * version, or the first mistake, settles the result. An answer list is handed to
 * core::read_given_answers, and its keys are kept only when that reports no error. Nothing is
 * printed here: refusals and texts go back to the caller as strings.
 */
#include "programs/desktop/command_line.hpp"

#include "core/entry/given_answers.hpp"
#include "platform/sdl/picture_keeper.hpp"
#include "platform/sdl/pictures_folder.hpp"

namespace desktop {

namespace {

constexpr std::string_view answers_option = "--answers";
// An argument quoted in a refusal is shortened to this.
constexpr std::size_t quoted_length = 40;

// Starts from a fresh CommandLine, so answers already read before the mistake are not carried
// along with the error.
CommandLine refuse(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.error = std::move(error);
    return line;
}

// The quotes are added after the shortening, so the closing one is never cut off.
std::string quoted(std::string_view argument) {
    std::string text(1, '\'');
    text.append(sdl::printable(argument, quoted_length));
    text.push_back('\'');
    return text;
}

}  // namespace

// The first element is read as an option like the rest, so the caller must leave out the program's
// name. No arguments at all give a default CommandLine.
CommandLine read_command_line(const std::vector<std::string_view>& arguments) {
    CommandLine line;
    bool answers_given = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Order decides: `--help --bad` gives help, while `--bad --help` is refused at its first
        // argument.
        if (argument == "-h" || argument == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (argument == "-V" || argument == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        // A closing `--` is accepted, but whatever follows it counts as a file name, so `--
        // --help` is refused.
        if (argument == "--") {
            if (i + 1 < arguments.size()) {
                return refuse("unexpected argument " + quoted(arguments[i + 1]) +
                              " (the program takes no file)");
            }
            break;
        }
        std::string_view list;
        if (argument == answers_option) {
            if (i + 1 == arguments.size()) {
                return refuse("--answers needs a list of answers, such as --answers 'g,0,.9'");
            }
            // The next argument is the list even if it begins with a dash; stepping `i` keeps the
            // loop from reading it again as an option.
            list = arguments[++i];
        } else if (argument.rfind(std::string(answers_option) + "=", 0) == 0) {
            // The option's 9 characters and the `=` are skipped: `--answers=g,0` leaves `g,0`, and
            // `--answers=` leaves an empty list.
            list = argument.substr(answers_option.size() + 1);
        } else if (!argument.empty() && argument.front() == '-') {
            return refuse("unknown option " + quoted(argument));
        } else {
            return refuse("unexpected argument " + quoted(argument) +
                          " (the program takes no file)");
        }
        // A separate flag, so that a first list counts as given whatever keys it yielded.
        if (answers_given) {
            return refuse("--answers is given more than once");
        }
        answers_given = true;
        core::GivenAnswers given = core::read_given_answers(list);
        if (!given.error.empty()) {
            return refuse("--answers: " + given.error);
        }
        line.answers = std::move(given.keys);
    }
    return line;
}

// OSC_VERSION must be a macro for a string literal, since it is joined to its neighbours at
// compile time.
std::string version_text() { return "oscilloscope (Osciloskop) " OSC_VERSION "\n"; }

std::string help_text() {
    // The limits are taken from the constants themselves, so the help follows when they change.
    const std::string seconds = std::to_string(sdl::PictureKeeper::longest.count());
    // Whole division drops any fraction: 1.5 times 1024 * 1024 bytes would read as 1.
    const std::string megabytes =
        std::to_string(sdl::PictureKeeper::largest_bytes / (std::uint64_t{1024} * 1024));
    const std::string longest_list = std::to_string(core::max_given_answers_length);
    // The `help` delimiter is needed because the text itself contains `)"`, as in `y=f(t)")`,
    // which would end a plain raw string. The literal is closed and reopened wherever a limit is
    // put in.
    return R"help(Usage: oscilloscope [--answers=LIST]
       oscilloscope --help | --version

An oscilloscope simulator: a beam draws two sine signals against time or against each other
(a Lissajous figure) in a window. The program's text is Serbian; the terms are given below.

Options:
  --answers=LIST  type these answers, each followed by Enter, into the dialogue at the start
                  ("odgovori"), as if typed on the keyboard: answers separated by commas,
                  printable ASCII only, at most )help" +
           longest_list + R"help( characters. A value the dialogue refuses is
                  asked for again, and the keyboard goes on from where the list ends.
                  Example: --answers 'g,0,.9,90,3,0,.9,0,2,0,100'
  -h, --help      print this help and exit
  -V, --version   print the version and exit

The dialogue, in the order it asks:
  Da li se na osciloskopu posmatra:   "what does the oscilloscope show": g for the x-y graph
                                      ("grafik sa signala x-y"), anything else (t) for the time
                                      function ("vrem. f-ja y=f(t)"); asked once
  Ux(j)=, Uy(j)=   DC component ("jednosmerna") of the x and the y signal, at most 0.5
  Ux(n)=, Uy(n)=   amplitude; DC component and amplitude together within 1
  tetax=, tetay=   phase in degrees
  fx=, fy=         frequency factor, at least 1
  Brzina animacije (0-1000):      "animation speed": a delay at every point, 0 the fastest
  Broj tacaka za jedan ciklus:    "points per cycle"
In time mode only the y signal is asked for.

Keys while the beam moves:
  g   new parameters, x-y mode (legend "g(x-y)")
  t   new parameters, time mode ("t(y=f(x))")
  p   pause ("pauza"); any key goes on
  q   end ("kraj")
Keys at any time, which the dialogue never sees:
  Ctrl+S            save the picture as it stands (640x380) as a PNG
  Ctrl+R            start or stop recording the window as an animated GIF; a recording
                    ends by itself after )help" +
           seconds + " s or at " + megabytes + R"help( MB
  F11, Alt+Enter    full screen and back

Files:
  Pictures and recordings go to the pictures folder, XDG_PICTURES_DIR in
  $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else ~/Pictures, else the home
  folder, named osciloskop-DATE-TIME.png or .gif; an existing file is never overwritten.

Exit status: 0 at the program's end or when the window is closed; 1 when no window could be
opened; 2 for a wrong option.
)help";
}

}  // namespace desktop
