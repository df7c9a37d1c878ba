#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// How a child process ended.
struct ExitStatus {
    bool exited = false;  // ended through exit(); otherwise `signal` killed it
    int code = 0;
    int signal = 0;
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

std::string describe(const ExitStatus& status);

// One run of a program with its own environment. Standard input is empty; standard output and
// error are kept in memory so that a test can read them after the end. A process still running
// when the object goes is killed by its pid, and only that process.
class ChildProcess {
  public:
    // `display` replaces every display variable of the test's environment; with no value the
    // program sees no X display at all. `variables` (NAME=value) are added, such as the
    // Wayland display the program is to use.
    // `arguments` follow the program's name.
    ChildProcess(const std::string& path, const std::optional<std::string>& display,
                 const std::vector<std::string>& variables = {},
                 const std::vector<std::string>& arguments = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program could not be started; `error` then says why.
    bool started() const { return pid_ > 0; }
    const std::string& error() const { return error_; }
    pid_t pid() const { return pid_; }

    // The status once the process has ended; waits at most `bound`.
    std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds bound);
    // Whether wait_for_exit has handed the status out, as a test does that checks how the
    // process ended; poll does not count.
    bool status_seen() const { return status_seen_; }
    // Without waiting.
    std::optional<ExitStatus> poll();
    bool running() { return started() && !poll(); }

    std::string standard_error() const;
    std::string standard_output() const;

    // Ends the process by its pid at once (SIGKILL) and collects it.
    void kill();

  private:
    pid_t pid_ = -1;
    int stdout_fd_ = -1;
    int stderr_fd_ = -1;
    std::optional<ExitStatus> status_;
    bool status_seen_ = false;
    std::string error_;
};

}  // namespace e2e
