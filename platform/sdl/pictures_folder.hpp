#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace sdl {

// The folder that the user's desktop keeps pictures in, by the freedesktop user-directories
// convention: XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs by
// default); where it names no folder that exists, ~/Pictures; else the home folder itself.
// Nothing without a home folder.
std::optional<std::string> pictures_folder();

// XDG_PICTURES_DIR in the text of a user-dirs.dirs, read as the convention writes it and no
// other way: a line XDG_PICTURES_DIR="$HOME/..." or XDG_PICTURES_DIR="/...", a backslash
// taking the next character as it is; the last such line counts. Nothing for any other form
// (the file is a shell fragment, whose substitutions are never carried out).
std::optional<std::string> xdg_pictures_dir(std::string_view user_dirs, std::string_view home);

// The name of a file made at `when`, local time: osciloskop-2026-12-20-143005.png, and from the
// second try on osciloskop-2026-12-20-143005-2.png and so on.
std::string picture_file_name(const std::tm& when, std::string_view extension, int attempt);

// A file made anew in a folder, open for writing; never one that was there before.
struct NewFile {
    int fd = -1;
    std::string path;
    // Why no file could be made, when fd is -1.
    std::string error;
};

// Makes a file named after `when` in `folder` (O_CREAT | O_EXCL: a file of that name, or a
// link, is never opened), with a counter after the name until one is free.
NewFile create_picture_file(const std::string& folder, const std::tm& when,
                            std::string_view extension);

// `text` for a line of a terminal: bytes below 32 and 127 as \xHH, at most `limit` bytes of
// it before an ellipsis.
std::string printable(std::string_view text, std::size_t limit = 4096);

}  // namespace sdl
