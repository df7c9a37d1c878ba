/*
 * Runs a headless sway and drives it with command-line clients: wtype for keys, swaymsg for
 * commands and grim for pictures. start() writes a configuration, launches the compositor, waits
 * for its socket and then for a first successful grab(), so a returned object can already be
 * photographed. The clients that must finish go through run(), which gives them the variables from
 * client_variables() and waits for their end. Pictures travel through a file in the home folder,
 * which grab() reads back and parse_ppm() checks; grab_window() then cuts the window out of the
 * whole output.
 */
#include "private_sway.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "session.hpp"

namespace e2e {

namespace {

// A binary PPM's pixels, as grim writes them; nothing when `bytes` is no such image.
std::optional<Shot> parse_ppm(const std::string& bytes) {
    // `at` is shared with the lambda below: each call skips white space, returns the next word and
    // leaves `at` just behind it. At the end of the input the word is empty, which the checks
    // below reject.
    std::size_t at = 0;
    const auto next_field = [&]() -> std::string {
        while (at < bytes.size() &&
               (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\t' || bytes[at] == '\r')) {
            ++at;
        }
        const std::size_t begin = at;
        while (at < bytes.size() && bytes[at] != ' ' && bytes[at] != '\n' && bytes[at] != '\t' &&
               bytes[at] != '\r') {
            ++at;
        }
        return bytes.substr(begin, at - begin);
    };
    if (next_field() != "P6") {
        return std::nullopt;
    }
    const int width = std::atoi(next_field().c_str());
    const int height = std::atoi(next_field().c_str());
    const int maximum = std::atoi(next_field().c_str());
    // Exactly one white-space byte separates the maximum from the pixels. Skipping more, as
    // next_field() does, could swallow pixel bytes that happen to have the value of a space or
    // newline.
    ++at;
    // The rest must be exactly three bytes a pixel: 1280 by 1024 needs 3,932,160. A picture cut
    // short is refused here, and so is one with trailing bytes.
    if (width <= 0 || height <= 0 || maximum != 255 ||
        bytes.size() - at != static_cast<std::size_t>(width) * height * 3) {
        return std::nullopt;
    }
    Shot shot{.width = width, .height = height};
    shot.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (std::size_t i = at; i + 2 < bytes.size(); i += 3) {
        // char may be signed, so a byte of 255 could read as -1; the cast brings back the range 0
        // to 255.
        shot.pixels.push_back({static_cast<std::uint8_t>(bytes[i]),
                               static_cast<std::uint8_t>(bytes[i + 1]),
                               static_cast<std::uint8_t>(bytes[i + 2])});
    }
    return shot;
}

}  // namespace

std::unique_ptr<PrivateSway> PrivateSway::start(const SwayOptions& options, std::string& error) {
    std::unique_ptr<PrivateSway> sway(new PrivateSway);
    sway->home_ = CompositorHome::make(error);
    if (!sway->home_) {
        return nullptr;
    }
    const std::filesystem::path config = sway->home_->folder() / "config";
    std::ofstream out(config);
    // Borders are off so that a window's picture holds the client's own pixels and no frame drawn
    // by sway.
    out << "xwayland disable\n"
        << "output HEADLESS-1 resolution " << options.width << "x" << options.height
        << " position 0 0 scale " << options.scale << "\n"
        << "default_border none\n"
        << "default_floating_border none\n";
    if (options.floating) {
        out << "for_window [app_id=\".*\"] floating enable\n";
    }
    // Closed by hand because `out` lives until the end of the function, while sway must find the
    // whole file when it starts.
    out.close();
    const std::filesystem::path& runtime = sway->home_->runtime();
    sway->compositor_ = HelperProcess::start(
        sway->home_->as_user({"sway", "--config", config.string()}), "", error,
        {std::string{"XDG_RUNTIME_DIR="}.append(runtime.string()),
         std::string{"HOME="}.append(runtime.string()), "WLR_BACKENDS=headless",
         "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"});
    if (!sway->compositor_) {
        return nullptr;
    }
    // Sway is not told a socket name, so this relies on it taking wayland-1; client_variables()
    // repeats the name and must change with it.
    const std::filesystem::path socket = runtime / "wayland-1";
    // Ends early if sway dies, and the second running() then tells that case from a socket that
    // appeared.
    if (!wait_until(
            [&] { return !sway->compositor_->running() || std::filesystem::exists(socket); },
            patience(15)) ||
        !sway->compositor_->running()) {
        error = "sway did not come up";
        return nullptr;
    }
    // The output is ready once it can be copied.
    std::string grab_error;
    // Early attempts may fail while the output is still coming up; `grab_error` keeps the latest
    // reason for the message below.
    if (!wait_until([&] { return sway->grab(grab_error).has_value(); }, patience(10))) {
        error = std::string{"the output of sway cannot be copied: "}.append(grab_error);
        return nullptr;
    }
    return sway;
}

// The compositor is stopped before the folder that holds its socket and configuration goes.
PrivateSway::~PrivateSway() {
    compositor_.reset();
    home_.reset();
}

std::vector<std::string> PrivateSway::client_variables() const {
    const std::filesystem::path& runtime = home_->runtime();
    return {std::string{"WAYLAND_DISPLAY="}.append((runtime / "wayland-1").string()),
            std::string{"XDG_RUNTIME_DIR="}.append(runtime.string())};
}

// `arguments` must begin with the program's name, which the messages also use. The helper runs
// with the variables of this sway, so it reaches this compositor and not one the user may be
// running.
bool PrivateSway::run(const std::vector<std::string>& arguments, std::string& error) {
    auto helper = HelperProcess::start(arguments, "", error, client_variables());
    if (!helper) {
        return false;
    }
    if (!wait_until([&] { return !helper->running(); }, patience(10))) {
        error = arguments.at(0) + " did not end";
        return false;
    }
    return true;
}

bool PrivateSway::command(const std::string& text, std::string& error) {
    // Sway names its command socket after its user and pid, in its runtime folder.
    std::filesystem::path socket;
    // The name is not known beforehand, so the folder is searched for the prefix at each call.
    // `socket` stays empty when nothing matches.
    for (const auto& entry : std::filesystem::directory_iterator(home_->runtime())) {
        if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) {
            socket = entry.path();
        }
    }
    if (socket.empty()) {
        error = "sway has no command socket";
        return false;
    }
    return run({"swaymsg", "-s", socket.string(), text}, error);
}

std::unique_ptr<HelperProcess> PrivateSway::lasting_keyboard(std::string& error) {
    // wtype counts its sleep in milliseconds, so the 3,600,000 here keep the keyboard for one hour
    // unless the caller drops the object sooner.
    return HelperProcess::start({"wtype", "-s", "3600000"}, "", error, client_variables());
}

bool PrivateSway::type(const std::string& text, std::string& error) {
    // The keyboard is given a moment on the seat before its first key and after its last, as a
    // keyboard that a user plugs in has: a key sent with the keyboard's creation, or just
    // before it goes, may reach the seat before the keyboard does, or after it has gone.
    std::vector<std::string> command = {"wtype", "-d", "15", "-s", "150"};
    std::string run_of_text;
    const auto flush = [&] {
        // A run of text is an argument of its own; none of the tests' starts with '-'.
        if (!run_of_text.empty()) {
            command.push_back(run_of_text);
            run_of_text.clear();
        }
    };
    // Text is cut at each '\r', because Enter is sent as a named key. "ls\r" becomes wtype -d 15
    // -s 150 ls -k Return -s 150, and two '\r' in a row give two Returns with no empty argument
    // between them. Bytes of a multi-byte character stay together in one run.
    for (const char c : text) {
        if (c == '\r') {
            flush();
            command.insert(command.end(), {"-k", "Return"});
        } else {
            run_of_text.push_back(c);
        }
    }
    // Text after the last '\r' is still waiting in the run and would be lost without this.
    flush();
    command.insert(command.end(), {"-s", "150"});
    return run(command, error);
}

std::optional<Shot> PrivateSway::grab(std::string& error) {
    const std::filesystem::path file = home_->folder() / "output.ppm";
    std::error_code ignored;
    // Removes the previous picture, so that a grim which writes nothing cannot pass off an old
    // file as the new one. A missing file is no error here, as on the first grab.
    std::filesystem::remove(file, ignored);
    if (!run({"grim", "-t", "ppm", file.string()}, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty string, which parse_ppm() refuses.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto shot = parse_ppm(bytes);
    if (!shot) {
        error = "grim wrote no picture";
    }
    return shot;
}

std::optional<Shot> PrivateSway::grab_window(std::string& error) {
    const auto output = grab(error);
    if (!output) {
        return std::nullopt;
    }
    // The top left pixel is taken as the background, so the window must leave that corner free.
    const Rgb background = output->at(0, 0);
    // The bounds start inside out, so the first differing pixel sets all four, and `right` stays
    // -1 if there is none.
    int left = output->width;
    int top = output->height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < output->height; ++y) {
        for (int x = 0; x < output->width; ++x) {
            if (!(output->at(x, y) == background)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        error = "no window on the output";
        return std::nullopt;
    }
    // Both bounds are inclusive, hence the 1: columns 240 to 1039 make a width of 800. Pixels
    // inside the box that match the background are copied too, which keeps the picture
    // rectangular.
    Shot window{.width = right - left + 1, .height = bottom - top + 1};
    window.pixels.reserve(static_cast<std::size_t>(window.width) * window.height);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            window.pixels.push_back(output->at(x, y));
        }
    }
    return window;
}

}  // namespace e2e
