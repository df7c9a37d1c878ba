/*
 * Decides where pictures go, makes new files there and prepares text for the terminal. The folder
 * search goes from the home folder to the user's configuration file, parses its text and checks
 * that the result exists, falling back step by step. Parsing works on text alone and touches no
 * file, so it can be used apart from the search. File creation tries numbered names until the
 * system accepts one, and hands the open descriptor to the caller, who must close it.
 */
#include "platform/sdl/pictures_folder.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sdl {

namespace {

constexpr std::string_view variable = "XDG_PICTURES_DIR=";
// A user-dirs.dirs is a few hundred bytes; anything past this is no such file.
constexpr std::size_t largest_user_dirs = std::size_t{64} * 1024;
// Bounds the search for a free name; the last one tried ends in "-1000".
constexpr int most_attempts = 1000;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The value of one line's assignment, quotes and escapes taken off; nothing for another form.
std::optional<std::string> quoted_value(std::string_view text, std::string_view home) {
    // `text` is what follows the equals sign, so a value without quotes, or with a blank before
    // them, is refused.
    if (text.empty() || text.front() != '"') {
        return std::nullopt;
    }
    std::string value;
    // Tells a literal "\$HOME" from the real "$HOME": once the backslash is gone, both look the
    // same in `value`.
    bool escaped_dollar_at_start = false;
    std::size_t i = 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
        char c = text[i];
        if (c == '\\') {
            // A backslash as the last character has nothing to escape, and reading on would pass
            // the end of the text.
            if (++i == text.size()) {
                return std::nullopt;
            }
            c = text[i];
            if (value.empty() && c == '$') {
                escaped_dollar_at_start = true;
            }
        } else if (c == '$' || c == '`') {
            // Only a leading $HOME is the convention's; any other substitution is refused.
            if (!(value.empty() && c == '$' && text.substr(i, 5) == "$HOME")) {
                return std::nullopt;
            }
            value.append("$HOME");
            // With the loop's own increment this skips the five characters of "$HOME".
            i += 4;
            continue;
        }
        // System calls end a path at a NUL, so a value holding one would name another folder than
        // it seems to. Escaped ones arrive here too.
        if (c == '\0') {
            return std::nullopt;
        }
        value += c;
    }
    // The text ran out before a closing quote.
    if (i == text.size()) {
        return std::nullopt;
    }
    // After the closing quote only blanks or a comment may follow; other text there makes the
    // whole line count as unusable.
    for (++i; i < text.size(); ++i) {
        if (text[i] == '#') {
            break;
        }
        if (!is_blank(text[i])) {
            return std::nullopt;
        }
    }
    // With home "/home/u", "$HOME/Slike" leaves the rest "/Slike" and gives "/home/u/Slike".
    // "$HOMES/x" leaves "S/x", which names another variable and is refused. An escaped "\$HOME/x"
    // skips this branch and fails below, as it does not begin with a slash.
    if (!escaped_dollar_at_start && value.rfind("$HOME", 0) == 0) {
        const std::string_view rest = std::string_view(value).substr(5);
        if (!rest.empty() && rest.front() != '/') {
            return std::nullopt;
        }
        return std::string(home).append(rest);
    }
    if (value.empty() || value.front() != '/') {
        return std::nullopt;
    }
    return value;
}

// `stat` follows links, so a link to a folder counts as one.
bool is_folder(const std::string& path) {
    struct stat status {};
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// An unset variable and an empty one look the same to the callers.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// HOME comes before the password database, so a user can redirect it. An entry too long for the
// buffer makes the call fail, which gives the empty string that callers read as no home.
std::string home_folder() {
    std::string home = environment("HOME");
    if (!home.empty()) {
        return home;
    }
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

std::optional<std::string> read_small_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
        // Checked after each piece, so at most one buffer more than the limit is ever held.
        if (text.size() > largest_user_dirs) {
            close(fd);
            return std::nullopt;
        }
    }
    close(fd);
    return text;
}

}  // namespace

std::optional<std::string> xdg_pictures_dir(std::string_view user_dirs, std::string_view home) {
    std::optional<std::string> found;
    while (!user_dirs.empty()) {
        const std::size_t end = user_dirs.find('\n');
        std::string_view line = user_dirs.substr(0, end);
        // Cuts the line off before it is examined, so the `continue` below still moves on; a last
        // line without a newline empties the text.
        user_dirs = end == std::string_view::npos ? std::string_view{} : user_dirs.substr(end + 1);
        while (!line.empty() && is_blank(line.front())) {
            line.remove_prefix(1);
        }
        // `rfind` from position 0 tests only the start of the line, so a commented-out assignment
        // does not match.
        if (line.rfind(variable, 0) != 0) {
            continue;
        }
        // A later assignment counts, as in the shell, even when this one was of no use.
        found = quoted_value(line.substr(variable.size()), home);
    }
    return found;
}

std::optional<std::string> pictures_folder() {
    const std::string home = home_folder();
    if (home.empty()) {
        return std::nullopt;
    }
    // The convention takes only an absolute XDG_CONFIG_HOME.
    std::string config = environment("XDG_CONFIG_HOME");
    // An unset variable takes the same way as a relative one, to the default under the home
    // folder.
    if (config.empty() || config.front() != '/') {
        config = home + "/.config";
    }
    if (const auto text = read_small_file(config + "/user-dirs.dirs")) {
        // An unusable entry or a folder that does not exist falls through to the next choice
        // instead of failing.
        if (auto folder = xdg_pictures_dir(*text, home); folder && is_folder(*folder)) {
            return folder;
        }
    }
    if (const std::string pictures = home + "/Pictures"; is_folder(pictures)) {
        return pictures;
    }
    return home;
}

std::string picture_file_name(const std::tm& when, std::string_view extension, int attempt) {
    char stamp[64];
    // `tm_year` counts from 1900 and `tm_mon` from 0, so 126 and 11 are printed as 2026 and 12.
    std::snprintf(stamp, sizeof stamp, "osciloskop-%04d-%02d-%02d-%02d%02d%02d",
                  when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min,
                  when.tm_sec);
    std::string name = stamp;
    if (attempt > 1) {
        name.append("-").append(std::to_string(attempt));
    }
    return name.append(".").append(extension);
}

NewFile create_picture_file(const std::string& folder, const std::tm& when,
                            std::string_view extension) {
    NewFile file;
    // Each attempt is made relative to this descriptor, so all of them reach the same folder even
    // if its path is renamed meanwhile.
    const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        file.error = "cannot open the folder " + folder + ": " + std::strerror(errno);
        return file;
    }
    for (int attempt = 1; attempt <= most_attempts; ++attempt) {
        const std::string name = picture_file_name(when, extension, attempt);
        // The check for an existing file and the creation are one step here, so two programs
        // cannot both get the same name. The mode is narrowed by the user's umask.
        const int fd = openat(directory, name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file.fd = fd;
            file.path = folder;
            if (file.path.empty() || file.path.back() != '/') {
                file.path += '/';
            }
            file.path += name;
            close(directory);
            return file;
        }
        // Only a taken name is worth another attempt; a full disk or a missing permission would
        // fail for the next name as well.
        if (errno != EEXIST) {
            file.error = "cannot make a file in " + folder + ": " + std::strerror(errno);
            close(directory);
            return file;
        }
    }
    close(directory);
    file.error = "every name for a file of this second is taken in " + folder;
    return file;
}

std::string printable(std::string_view text, std::size_t limit) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The limit counts bytes of `text`, not of the result, where an escaped byte takes four
        // characters. Text of exactly `limit` bytes gets no ellipsis, since the loop ends first.
        if (i == limit) {
            line.append("...");
            break;
        }
        // Where `char` is signed, the bytes of UTF-8 letters would be negative and be escaped as
        // if below 32; unsigned, they pass unchanged. A newline becomes "\x0A", which keeps the
        // result on one line.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line.append(escaped);
        } else {
            line += static_cast<char>(c);
        }
    }
    return line;
}

}  // namespace sdl
