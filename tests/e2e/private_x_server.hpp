#pragma once

#include <sys/types.h>

#include <csignal>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// A helper program a test starts and ends by its pid: quiet, with empty standard input, with
// `display` as its X display and `variables` (NAME=value) added to the test's environment. It
// leads a process group of its own, and what it has started there ends with it: SIGTERM (then
// SIGKILL) when the object goes.
class HelperProcess {
  public:
    // Nothing when the program cannot be started; `error` says why in one line, naming the
    // program and, when it is not installed at all, the command that installs it.
    static std::unique_ptr<HelperProcess> start(const std::vector<std::string>& arguments,
                                                const std::string& display, std::string& error,
                                                const std::vector<std::string>& variables = {});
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

enum class WindowManager { Nothing, Openbox, Xfwm4 };

// What a test's X server is like.
struct XServerOptions {
    int width = 1280;
    int height = 1024;
    int depth = 24;
    // Keeps what clients have set (a keyboard layout, say) when the last of them disconnects;
    // Xvfb otherwise resets itself then.
    bool no_reset = false;
    // Started on the server, and running, before the server is handed to the test.
    WindowManager window_manager = WindowManager::Nothing;
};

// "1280x1024x24", with " -noreset" and " with openbox" where they apply.
std::string describe(const XServerOptions& options);

// An X server of the test's own, on a display number it picks itself, ended by its pid, with
// the window manager the options ask for.
class PrivateXServer {
  public:
    // Nothing when the server or its window manager could not be started; `error` then says
    // why in one line. A missing Xvfb or window manager is such a failure: a test that needs
    // them cannot run without them.
    static std::unique_ptr<PrivateXServer> start(const XServerOptions& options, std::string& error);
    static std::unique_ptr<PrivateXServer> start(std::string& error) { return start({}, error); }
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& display() const { return display_; }
    const XServerOptions& options() const { return options_; }

    // Sends `signal` and collects the server (its window manager first).
    void stop(int signal);

  private:
    PrivateXServer(pid_t pid, const XServerOptions& options) : pid_(pid), options_(options) {}
    // Starts the options' window manager and waits until it manages the screen.
    bool start_window_manager(std::string& error);

    pid_t pid_;
    XServerOptions options_;
    std::string display_;
    std::unique_ptr<HelperProcess> manager_;
    std::filesystem::path manager_home_;
};

}  // namespace e2e
