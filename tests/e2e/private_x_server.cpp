#include "private_x_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

#include "session.hpp"

extern char** environ;

namespace e2e {

namespace {

enum class Group { Shared, Own };

// Starts `arguments` with its standard streams on /dev/null and, when `fd_from` is not -1,
// `fd_from` duplicated onto `fd_to`; `environment` replaces the test's own when not empty. In a
// process group of its own, the group's id is the pid. Returns the pid, or -1 with `failure`
// set to the spawn's error number.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            int fd_from, int fd_to, Group group, int& failure) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (group == Group::Own) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (fd_from != -1) {
        posix_spawn_file_actions_adddup2(&actions, fd_from, fd_to);
    }
    std::vector<std::string> argument_copies = arguments;
    std::vector<char*> argv;
    argv.reserve(argument_copies.size() + 1);
    for (auto& argument : argument_copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment_copies = environment;
    std::vector<char*> envp;
    envp.reserve(environment_copies.size() + 1);
    for (auto& variable : environment_copies) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    failure = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(),
                           environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return failure == 0 ? pid : -1;
}

// Whether `pid` has ended, without collecting it: until it is collected its pid, and so the
// id of a group it leads, cannot be given to another process.
bool ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Sends `signal` to `pid`, or to the group it leads, and collects it, killing it when it does
// not end in time. What is left of its group then is killed as well: a window manager's
// helpers (a message bus, its configuration service) do not always end with it.
void end(pid_t pid, int signal, Group group) {
    const pid_t target = group == Group::Own ? -pid : pid;
    ::kill(target, signal);
    if (!wait_until([pid] { return ended(pid); }, patience(10))) {
        ::kill(target, SIGKILL);
    }
    if (group == Group::Own) {
        ::kill(target, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// One line on why `program` did not start.
std::string start_failure(const std::string& program, int failure) {
    if (failure == ENOENT) {
        return std::string{program}.append(
            " is not installed (bash scripts/install-deps.sh test installs what the tests need)");
    }
    return std::string{"cannot start "}.append(program).append(": ").append(std::strerror(failure));
}

// Whether `program` would be found on PATH, for a program started through another one.
bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::filesystem::path folder(rest.substr(0, colon));
        if (access((folder / program).c_str(), X_OK) == 0) {
            return true;
        }
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return false;
}

// True once a window manager announces, as window managers do, that it manages the screen:
// the root window names a check window that names itself.
bool manages_screen(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto named = [&](Window window) -> Window {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        Window value = 0;
        if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr && format == 32 && count == 1) {
            value = *reinterpret_cast<Window*>(data);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return value;
    };
    // A check window left behind by a manager that has gone raises an error, not an answer.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window announced = named(DefaultRootWindow(display));
    const bool managing = announced != 0 && named(announced) == announced;
    XSync(display, False);
    XSetErrorHandler(previous);
    return managing;
}

}  // namespace

std::string describe(const XServerOptions& options) {
    std::string text = std::to_string(options.width)
                           .append("x")
                           .append(std::to_string(options.height))
                           .append("x")
                           .append(std::to_string(options.depth));
    if (options.no_reset) {
        text.append(" -noreset");
    }
    switch (options.window_manager) {
        case WindowManager::Nothing:
            break;
        case WindowManager::Openbox:
            text.append(" with openbox");
            break;
        case WindowManager::Xfwm4:
            text.append(" with xfwm4");
            break;
    }
    return text;
}

std::unique_ptr<HelperProcess> HelperProcess::start(const std::vector<std::string>& arguments,
                                                    const std::string& display, std::string& error,
                                                    const std::vector<std::string>& variables) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) {
            environment.emplace_back(entry);
        }
    }
    environment.push_back(std::string{"DISPLAY="}.append(display));
    environment.insert(environment.end(), variables.begin(), variables.end());
    int failure = 0;
    const pid_t pid = spawn(arguments, environment, -1, -1, Group::Own, failure);
    if (pid <= 0) {
        error = start_failure(arguments.at(0), failure);
        return nullptr;
    }
    return std::unique_ptr<HelperProcess>(new HelperProcess(pid));
}

bool HelperProcess::running() { return pid_ > 0 && !ended(pid_); }

void HelperProcess::stop(int signal) {
    if (pid_ > 0) {
        end(pid_, signal, Group::Own);
        pid_ = -1;
    }
}

std::unique_ptr<PrivateXServer> PrivateXServer::start(const XServerOptions& options,
                                                      std::string& error) {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string{"pipe2: "}.append(std::strerror(errno));
        return nullptr;
    }
    // The server writes its display number to this descriptor once it takes connections.
    int number_fd = 9;
    while (number_fd == ends[0] || number_fd == ends[1]) {
        ++number_fd;
    }
    std::vector<std::string> arguments = {"Xvfb",
                                          "-displayfd",
                                          std::to_string(number_fd),
                                          "-screen",
                                          "0",
                                          std::to_string(options.width)
                                              .append("x")
                                              .append(std::to_string(options.height))
                                              .append("x")
                                              .append(std::to_string(options.depth)),
                                          "-nolisten",
                                          "tcp"};
    if (options.no_reset) {
        arguments.emplace_back("-noreset");
    }
    int failure = 0;
    const pid_t pid = spawn(arguments, {}, ends[1], number_fd, Group::Shared, failure);
    close(ends[1]);
    if (pid <= 0) {
        close(ends[0]);
        error = start_failure("Xvfb", failure);
        return nullptr;
    }
    std::unique_ptr<PrivateXServer> server(new PrivateXServer(pid, options));
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + patience(20);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{ends[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) {
            continue;
        }
        char buffer[32];
        const ssize_t n = read(ends[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(ends[0]);
    if (number.find('\n') == std::string::npos) {
        error = std::string{"Xvfb "}
                    .append(describe(options))
                    .append(" did not say which display it took");
        return nullptr;
    }
    server->display_ = std::string{":"}.append(number.substr(0, number.find('\n')));
    if (!server->start_window_manager(error)) {
        return nullptr;
    }
    return server;
}

bool PrivateXServer::start_window_manager(std::string& error) {
    if (options_.window_manager == WindowManager::Nothing) {
        return true;
    }
    // The manager reads and writes its settings in folders of its own, so that neither a
    // user's settings nor an earlier test's change what the test sees.
    std::string folder =
        (std::filesystem::temp_directory_path() / "oscilloscope-wm-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        error = std::string{"mkdtemp: "}.append(std::strerror(errno));
        return false;
    }
    manager_home_ = folder;
    const std::vector<std::string> variables = {
        std::string{"XDG_CONFIG_HOME="}.append((manager_home_ / "config").string()),
        std::string{"XDG_CACHE_HOME="}.append((manager_home_ / "cache").string()),
        std::string{"XDG_DATA_HOME="}.append((manager_home_ / "data").string()),
        // No accessibility bus: nothing here reads the screen aloud.
        "NO_AT_BRIDGE=1"};
    std::vector<std::string> command;
    std::filesystem::path ready;
    std::string name;
    switch (options_.window_manager) {
        case WindowManager::Nothing:
            return true;
        case WindowManager::Openbox:
            // Openbox runs its start-up command once it is fully up; a window mapped earlier
            // may never be shown, and the manager may take the focus from it afterwards.
            name = "openbox";
            ready = manager_home_ / "ready";
            command = {"openbox", "--sm-disable", "--startup",
                       std::string{"touch "}.append(ready.string())};
            break;
        case WindowManager::Xfwm4:
            // Xfwm4 will not start without its configuration service, which it reaches through
            // a session message bus; this one lives as long as the manager.
            name = "xfwm4";
            if (!on_path(name)) {
                error = start_failure(name, ENOENT);
                return false;
            }
            command = {"dbus-run-session", "--", "xfwm4", "--compositor=off",
                       "--sm-client-disable"};
            break;
    }
    manager_ = HelperProcess::start(command, display_, error, variables);
    if (!manager_) {
        return false;
    }
    Display* connection = nullptr;
    const bool started = wait_until(
        [&] {
            if (!manager_->running()) {
                return true;
            }
            if (!ready.empty()) {
                return std::filesystem::exists(ready);
            }
            if (connection == nullptr) {
                connection = XOpenDisplay(display_.c_str());
            }
            return connection != nullptr && manages_screen(connection);
        },
        patience(15));
    if (connection != nullptr) {
        XCloseDisplay(connection);
    }
    if (!started || !manager_->running()) {
        error = std::string{name}
                    .append(started ? " ended before it managed the screen of "
                                    : " did not come up on ")
                    .append(describe(options_));
        return false;
    }
    return true;
}

PrivateXServer::~PrivateXServer() { stop(SIGKILL); }

void PrivateXServer::stop(int signal) {
    manager_.reset();
    if (!manager_home_.empty()) {
        std::filesystem::remove_all(manager_home_);
        manager_home_.clear();
    }
    if (pid_ > 0) {
        end(pid_, signal, Group::Shared);
        pid_ = -1;
    }
}

}  // namespace e2e
