#pragma once

#include <sys/types.h>

#include <csignal>

#include <memory>
#include <string>
#include <vector>

namespace e2e {

// A helper program a test starts and ends by its pid: quiet, with empty standard input, and
// with `display` as its X display. Ended with SIGTERM (then SIGKILL) when the object goes.
class HelperProcess {
  public:
    // Nothing when the program cannot be started; `error` says why, `missing` whether it is not
    // installed at all.
    static std::unique_ptr<HelperProcess> start(const std::vector<std::string>& arguments,
                                                const std::string& display, std::string& error,
                                                bool& missing);
    ~HelperProcess() { stop(SIGTERM); }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Sends `signal` and collects the process, killing it when it does not end in time.
    void stop(int signal);

  private:
    explicit HelperProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_;
};

// An X server of the test's own, on a display number it picks itself, ended by its pid.
class PrivateXServer {
  public:
    // Nothing when no server could be started; `error` says why, `missing` whether Xvfb is not
    // installed at all. `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
    static std::unique_ptr<PrivateXServer> start(std::string& error, bool& missing,
                                                 const std::string& screen = "800x600x24");
    ~PrivateXServer() { stop(SIGKILL); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& display() const { return display_; }

    // Sends `signal` and collects the server.
    void stop(int signal);

  private:
    explicit PrivateXServer(pid_t pid) : pid_(pid) {}
    pid_t pid_;
    std::string display_;
};

}  // namespace e2e
