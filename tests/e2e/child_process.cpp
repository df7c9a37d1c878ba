/*
 * Runs the program under test as a child process with a controlled environment and collects its
 * output and exit status. The constructor builds the environment and argument lists, points the
 * child's output at two in-memory files and spawns it; a failure there is left in the error text
 * instead of being thrown. Polling, waiting and killing share one stored status, because a child
 * can be reaped only once. The destructor kills a child that still runs before it closes the
 * files.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

// Variables through which the program could find a display other than the one it is given.
bool selects_display(const std::string& entry) {
    // The equals sign belongs to the compared prefix, so DISPLAY=:0 matches but a longer name such
    // as DISPLAY_MODE=1 does not.
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}) {
        if (entry.rfind(name, 0) == 0) {
            return true;
        }
    }
    return false;
}

// The child writes through a duplicate of this descriptor and so shares its file position. pread
// with an offset of its own leaves that position alone, so output can be read while the child
// still writes.
std::string read_all(int fd) {
    std::string text;
    if (fd < 0) {
        return text;
    }
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
        // End of file and a read error both end the loop, and the text gathered so far is
        // returned.
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    return text;
}

ExitStatus decode(int raw) {
    ExitStatus status;
    if (WIFEXITED(raw)) {
        status.exited = true;
        status.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        status.signal = WTERMSIG(raw);
    }
    return status;
}

}  // namespace

std::string describe(const ExitStatus& status) {
    if (status.exited) {
        return std::string{"exit status "}.append(std::to_string(status.code));
    }
    return std::string{"killed by signal "}.append(std::to_string(status.signal));
}

ChildProcess::ChildProcess(const std::string& path, const std::optional<std::string>& display,
                           const std::vector<std::string>& variables,
                           const std::vector<std::string>& arguments) {
    // A variable given replaces the test's own of the same name.
    const auto given = [&variables](const std::string& entry) {
        // The name keeps its equals sign, so that TERM=xterm is replaced by a given TERM=dumb but
        // not by TERMINFO=x.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(variables.begin(), variables.end(),
                           [&name](const std::string& v) { return v.rfind(name, 0) == 0; });
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!selects_display(*entry) && !given(*entry)) {
            environment.emplace_back(*entry);
        }
    }
    if (display) {
        environment.push_back(std::string{"DISPLAY="}.append(*display));
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    // Libraries loaded into the program only, not into the harness or the X server.
    if (const char* preload = std::getenv("OSC_E2E_PROGRAM_PRELOAD"); preload && *preload) {
        environment.push_back(std::string{"LD_PRELOAD="}.append(preload));
    }
    // These pointers lead into the strings of the environment list, which must not change from
    // here until the spawn. The closing null marks the end of the list.
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    // Anonymous files rather than pipes: the child can never block on a full pipe, and
    // nothing is left on disk.
    stdout_fd_ = memfd_create("oscilloscope-stdout", MFD_CLOEXEC);
    stderr_fd_ = memfd_create("oscilloscope-stderr", MFD_CLOEXEC);
    if (stdout_fd_ < 0 || stderr_fd_ < 0) {
        error_ = std::string{"memfd_create: "}.append(std::strerror(errno));
        return;
    }

    // The memory files are close-on-exec, but the duplicates made as descriptors 1 and 2 are not,
    // so the child keeps just those two. Its input is at end of file from the start.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, stdout_fd_, 1);
    posix_spawn_file_actions_adddup2(&actions, stderr_fd_, 2);
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, so the message is built from the result and not
    // from errno.
    const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        error_ =
            std::string{"posix_spawn "}.append(path).append(": ").append(std::strerror(failed));
        return;
    }
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    kill();
    for (int fd : {stdout_fd_, stderr_fd_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

// Never blocks. Once the child is reaped its status is kept and waitpid is not called again, since
// the system may give the process number to another process.
std::optional<ExitStatus> ChildProcess::poll() {
    if (status_ || pid_ <= 0) {
        return status_;
    }
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
        status_ = decode(raw);
    }
    return status_;
}

std::optional<ExitStatus> ChildProcess::wait_for_exit(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // Polling comes before the deadline check, so even a bound of 0 looks once.
        if (auto status = poll()) {
            status_seen_ = true;
            return status;
        }
        if (pid_ <= 0 || std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ChildProcess::kill() {
    // The poll keeps the real status of a child that has already ended and avoids signalling a
    // process number that is no longer its own.
    if (pid_ <= 0 || poll()) {
        return;
    }
    ::kill(pid_, SIGKILL);
    int raw = 0;
    // SIGKILL cannot be caught or ignored, so this wait has no time bound.
    if (waitpid(pid_, &raw, 0) == pid_) {
        status_ = decode(raw);
    }
}

std::string ChildProcess::standard_error() const { return read_all(stderr_fd_); }

std::string ChildProcess::standard_output() const { return read_all(stdout_fd_); }

}  // namespace e2e
