#include "private_x_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "session.hpp"

extern char** environ;

namespace e2e {

namespace {

// Starts `arguments` with its standard streams on /dev/null and, when `fd_from` is not -1,
// `fd_from` duplicated onto `fd_to`; `environment` replaces the test's own when not empty.
// Returns the pid, or -1 with `failure` set to the spawn's error number.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            int fd_from, int fd_to, int& failure) {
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
    failure = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(),
                           environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failure == 0 ? pid : -1;
}

// Sends `signal` to `pid` and collects it, killing it when it does not end in time.
void end(pid_t pid, int signal) {
    ::kill(pid, signal);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + patience(10);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

std::unique_ptr<HelperProcess> HelperProcess::start(const std::vector<std::string>& arguments,
                                                    const std::string& display, std::string& error,
                                                    bool& missing) {
    missing = false;
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) {
            environment.emplace_back(entry);
        }
    }
    environment.push_back(std::string{"DISPLAY="}.append(display));
    int failure = 0;
    const pid_t pid = spawn(arguments, environment, -1, -1, failure);
    if (pid <= 0) {
        missing = failure == ENOENT;
        error = std::string{"cannot start "}
                    .append(arguments.at(0))
                    .append(": ")
                    .append(std::strerror(failure));
        return nullptr;
    }
    return std::unique_ptr<HelperProcess>(new HelperProcess(pid));
}

bool HelperProcess::running() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
    }
    return pid_ > 0;
}

void HelperProcess::stop(int signal) {
    if (pid_ > 0) {
        end(pid_, signal);
        pid_ = -1;
    }
}

std::unique_ptr<PrivateXServer> PrivateXServer::start(std::string& error, bool& missing,
                                                      const std::string& screen) {
    missing = false;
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
    int failure = 0;
    const pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(number_fd), "-screen", "0",
                             screen, "-nolisten", "tcp"},
                            {}, ends[1], number_fd, failure);
    close(ends[1]);
    if (pid <= 0) {
        close(ends[0]);
        missing = failure == ENOENT;
        error = std::string{"cannot start Xvfb: "}.append(std::strerror(failure));
        return nullptr;
    }
    std::unique_ptr<PrivateXServer> server(new PrivateXServer(pid));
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
        error = "Xvfb did not say which display it took";
        return nullptr;
    }
    server->display_ = std::string{":"}.append(number.substr(0, number.find('\n')));
    return server;
}

void PrivateXServer::stop(int signal) {
    if (pid_ > 0) {
        end(pid_, signal);
        pid_ = -1;
    }
}

}  // namespace e2e
