/*
 * Gets a reference picture from a separate program and compares shots with it. core_picture() runs
 * that program, which leaves raw RGB bytes in a temporary file, and turns them into a Shot;
 * unscaled() reduces an evenly magnified shot to one pixel per block; whole_picture_mismatch()
 * works out where a picture belongs in a space and samples points there and in the bars. The
 * functions share no state. An empty result means failure from the first two, but a match from the
 * last.
 */
#include "core_picture.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

extern char** environ;

namespace e2e {

std::optional<Shot> core_picture(const std::vector<std::string>& items, std::string& error) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "oscilloscope-core-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        error = std::string{"mkdtemp: "}.append(std::strerror(errno));
        return std::nullopt;
    }
    const std::string out = (std::filesystem::path(folder) / "picture.rgb").string();
    std::vector<std::string> arguments = {OSC_REFERENCE_PICTURE_PATH, out};
    arguments.insert(arguments.end(), items.begin(), items.end());
    // These pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn; the null pointer added last ends the list.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is discarded; what the program writes to standard error still appears
    // with the test's own.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: after a failed spawn there is no child to wait for, so waitpid must not
    // run. posix_spawn returns its error number instead of setting errno, which is why `failed`
    // itself goes to strerror below.
    if (failed != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        error = std::string{"the headless core did not draw the picture ("}
                    .append(failed != 0 ? std::strerror(failed) : "it failed")
                    .append(")");
        std::filesystem::remove_all(folder);
        return std::nullopt;
    }
    std::ifstream file(out, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    Shot shot{.width = 640, .height = 380};
    // 640 x 380 x 3 is 729600 bytes. A file that is missing or cut short ends here too, and the
    // loop below can take three bytes at a time without running past the end.
    if (bytes.size() != static_cast<std::size_t>(shot.width) * shot.height * 3) {
        error = "the headless core's picture has the wrong size";
        return std::nullopt;
    }
    shot.pixels.reserve(bytes.size() / 3);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        shot.pixels.push_back({static_cast<std::uint8_t>(bytes[i]),
                               static_cast<std::uint8_t>(bytes[i + 1]),
                               static_cast<std::uint8_t>(bytes[i + 2])});
    }
    return shot;
}

std::optional<Shot> unscaled(const Shot& shot, int scale) {
    // The test for a scale below 1 comes first, as a zero would divide by zero in the remainders.
    if (scale < 1 || shot.width % scale != 0 || shot.height % scale != 0) {
        return std::nullopt;
    }
    Shot small{.width = shot.width / scale, .height = shot.height / scale};
    small.pixels.reserve(static_cast<std::size_t>(small.width) * small.height);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            // The block's top left pixel speaks for the rest, compared exactly, so one blended
            // pixel rejects the shot. At scale 2, small pixel (3,1) stands for columns 6 to 7 and
            // rows 2 to 3.
            const Rgb colour = shot.at(x * scale, y * scale);
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    if (!(shot.at(x * scale + dx, y * scale + dy) == colour)) {
                        return std::nullopt;
                    }
                }
            }
            small.pixels.push_back(colour);
        }
    }
    return small;
}

std::optional<std::string> whole_picture_mismatch(const Shot& shot, const core::Rect& space,
                                                  const Shot& picture) {
    const auto where = [](int x, int y) {
        return std::string{"("}
            .append(std::to_string(x))
            .append(",")
            .append(std::to_string(y))
            .append(")");
    };
    if (space.width <= 0 || space.height <= 0) {
        return std::string{"there is no space"};
    }
    // The largest 640:380 rectangle in the space, centred.
    core::Rect fitted{space.x, space.y, space.width, space.width * 380 / 640};
    // The full width is tried first. A space of 840x380 would need a height of 498, so the height
    // decides instead: 640x380, with 100 pixels left over on each side. A space of 640x580 keeps
    // its width and gets 100 above and below.
    if (fitted.height > space.height) {
        fitted = {space.x, space.y, space.height * 640 / 380, space.height};
    }
    fitted.x += (space.width - fitted.width) / 2;
    fitted.y += (space.height - fitted.height) / 2;
    constexpr int reach = 2;
    // True when the 5x5 pixels around the point are equal. The loops below stay `reach` away from
    // the picture's edges, so this never reads outside it.
    const auto one_colour_around = [&](int x, int y) {
        const Rgb colour = picture.at(x, y);
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                if (!(picture.at(x + dx, y + dy) == colour)) {
                    return false;
                }
            }
        }
        return true;
    };
    int compared = 0;
    for (int py = reach; py < picture.height - reach; py += 3) {
        for (int px = reach; px < picture.width - reach; px += 3) {
            if (!one_colour_around(px, py)) {
                continue;
            }
            // The half maps the pixel's centre rather than its corner: fitted 1280 wide, picture
            // column 2 covers columns 4 and 5, and 2.5 * 2 lands on 5.
            const int sx = fitted.x + static_cast<int>((px + 0.5) * fitted.width / 640);
            const int sy = fitted.y + static_cast<int>((py + 0.5) * fitted.height / 380);
            if (!shot.contains(sx, sy)) {
                continue;
            }
            ++compared;
            if (!(shot.at(sx, sy) == picture.at(px, py))) {
                return std::string{"the picture's pixel "}
                    .append(where(px, py))
                    .append(", ")
                    .append(describe(picture.at(px, py)))
                    .append(", shows as ")
                    .append(describe(shot.at(sx, sy)))
                    .append(" at ")
                    .append(where(sx, sy))
                    .append(" of the picture fitted at ")
                    .append(where(fitted.x, fitted.y))
                    .append(" ")
                    .append(std::to_string(fitted.width))
                    .append("x")
                    .append(std::to_string(fitted.height));
            }
        }
    }
    // Skipped points are not mismatches, so a space almost wholly off the shot would otherwise
    // pass unseen. The grid has 212 x 126 = 26712 points before any are skipped.
    if (compared < 1000) {
        return std::string{"too little of the picture's place is in the shot to tell"};
    }
    // The middle of each bar, where there is one, top to bottom or left to right.
    const Rgb black{0, 0, 0};
    // Odd multiples of a 32nd are the centres of 16 equal parts: along 320 pixels they fall at 10,
    // 30 and so on up to 310.
    for (int i = 0; i < 16; ++i) {
        const int along_y = space.y + (2 * i + 1) * space.height / 32;
        const int along_x = space.x + (2 * i + 1) * space.width / 32;
        const int left_bar = fitted.x - space.x;
        const int top_bar = fitted.y - space.y;
        // Left, right, top, bottom: the choice of `bar` by k < 2 below relies on this order. With
        // an odd remainder the right or bottom bar is one pixel wider than the size used here,
        // which still puts the probe inside it.
        const std::pair<int, int> probes[] = {
            {space.x + left_bar / 2, along_y},
            {fitted.x + fitted.width + left_bar / 2, along_y},
            {along_x, space.y + top_bar / 2},
            {along_x, fitted.y + fitted.height + top_bar / 2},
        };
        for (std::size_t k = 0; k < 4; ++k) {
            const int bar = k < 2 ? left_bar : top_bar;
            const auto [x, y] = probes[k];
            // Without a bar the probe would hit the picture itself, and in one under 4 pixels it
            // would lie so near the edge that a filter's blending could colour it.
            if (bar >= 4 && shot.contains(x, y) && !(shot.at(x, y) == black)) {
                return std::string{"the bar beside the picture is "}
                    .append(describe(shot.at(x, y)))
                    .append(" at ")
                    .append(where(x, y));
            }
        }
    }
    return std::nullopt;
}

}  // namespace e2e
