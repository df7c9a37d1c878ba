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
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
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
    if (scale < 1 || shot.width % scale != 0 || shot.height % scale != 0) {
        return std::nullopt;
    }
    Shot small{.width = shot.width / scale, .height = shot.height / scale};
    small.pixels.reserve(static_cast<std::size_t>(small.width) * small.height);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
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

}  // namespace e2e
