// Ways the program can be ended from outside: its X server going away under it, and the
// signals a desktop or a terminal sends. None may leave it hanging.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "program_test.hpp"

extern char** environ;

namespace e2e {
namespace {

// An X server of the test's own, on a display number it picks itself, ended by its pid.
class PrivateXServer {
  public:
    // Nothing when no server could be started; `error` says why, `missing` whether Xvfb is not
    // installed at all.
    static std::unique_ptr<PrivateXServer> start(std::string& error, bool& missing) {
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
        std::string number_arg = std::to_string(number_fd);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], number_fd);
        std::string program = "Xvfb";
        std::string displayfd = "-displayfd";
        std::string screen = "-screen";
        std::string zero = "0";
        std::string size = "800x600x24";
        std::string nolisten = "-nolisten";
        std::string tcp = "tcp";
        char* argv[] = {program.data(),  displayfd.data(), number_arg.data(),
                        screen.data(),   zero.data(),      size.data(),
                        nolisten.data(), tcp.data(),       nullptr};
        pid_t pid = -1;
        const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (failed != 0) {
            close(ends[0]);
            missing = failed == ENOENT;
            error = std::string{"cannot start Xvfb: "}.append(std::strerror(failed));
            return nullptr;
        }
        std::unique_ptr<PrivateXServer> server(new PrivateXServer(pid));
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + patience(20);
        while (number.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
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

    ~PrivateXServer() { stop(SIGKILL); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& display() const { return display_; }

    // Sends `signal` and collects the server.
    void stop(int signal) {
        if (pid_ <= 0) {
            return;
        }
        ::kill(pid_, signal);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + patience(10);
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
    }

  private:
    explicit PrivateXServer(pid_t pid) : pid_(pid) {}
    pid_t pid_;
    std::string display_;
};

// Types at a typist's pace: '\r' is Enter.
void type(XConnection& x, std::string_view keys) {
    for (const char c : keys) {
        if (c == '\r') {
            x.press(SpecialKey::Enter);
        } else {
            x.type_character(c);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

bool seen(XConnection& x, WindowId window, const std::function<bool(const Shot&)>& condition) {
    return wait_until(
        [&] {
            const auto shot = x.grab(window);
            return shot && condition(*shot);
        },
        patience(15));
}

// The test's own connection goes before the server does: Xlib would end the test process,
// too, if it found its server gone.
TEST(ServerLoss, EndsTheProgramWithOneLineAndStatus1) {
    struct Case {
        const char* name;
        bool animating;
        int server_signal;
    };
    const Case cases[] = {
        {"the server is killed while the mode question waits", false, SIGKILL},
        {"the server is killed during the animation", true, SIGKILL},
        {"the server shuts down during the animation", true, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        bool missing = false;
        auto server = PrivateXServer::start(error, missing);
        if (missing) {
            GTEST_SKIP() << "Xvfb is not installed: " << error;
        }
        ASSERT_TRUE(server) << error;
        auto x = XConnection::open(server->display(), error);
        ASSERT_TRUE(x) << error;
        ChildProcess program(OSC_PROGRAM_PATH, server->display());
        ASSERT_TRUE(program.started()) << program.error();

        WindowId window = 0;
        ASSERT_TRUE(wait_until(
            [&] {
                window = x->find_window(program.pid());
                return window != 0 || !program.running();
            },
            patience(15)));
        ASSERT_NE(window, 0u) << "no window: " << program.standard_error();
        x->focus(window);
        ASSERT_TRUE(seen(*x, window, asks_mode)) << "the mode question did not appear";
        if (c.animating) {
            type(*x, "g\r0\r.8\r0\r1\r0\r.8\r90\r2\r0\r200\r");
            ASSERT_TRUE(seen(*x, window, [](const Shot& s) { return trace_dots(s) > 0; }))
                << "the animation did not begin";
        }

        x.reset();
        server->stop(c.server_signal);
        const auto status = program.wait_for_exit(patience(5));
        ASSERT_TRUE(status) << "the program still runs after its X server has gone";
        EXPECT_EQ(*status, (ExitStatus{true, 1, 0})) << describe(*status);
        const std::string message = program.standard_error();
        EXPECT_EQ(message.find('\n'), message.size() - 1) << "not one line: " << message;
        EXPECT_EQ(message.rfind("oscilloscope: ", 0), 0u) << message;
        EXPECT_NE(message.find(server->display()), std::string::npos)
            << "does not name the display: " << message;
        EXPECT_EQ(program.standard_output(), "");
    }
}

class Signals : public ProgramTest {
  protected:
    // A test run from a shell in the background inherits SIGINT ignored, and a program
    // started from it would inherit that too; the program is to meet the signals as a
    // terminal or a desktop sends them, with their usual action.
    void SetUp() override {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        sigset_t both;
        sigemptyset(&both);
        sigaddset(&both, SIGINT);
        sigaddset(&both, SIGTERM);
        pthread_sigmask(SIG_UNBLOCK, &both, nullptr);
        ProgramTest::SetUp();
    }

    ::testing::AssertionResult at_first_prompt() {
        if (auto asked = eventually("the mode question", asks_mode); !asked) {
            return asked;
        }
        session().type("g\r");
        return eventually("the first x-y prompt",
                          [](const Shot& s) { return asks(s, prompt::ux_j); });
    }

    ::testing::AssertionResult animating() {
        if (auto asked = at_first_prompt(); !asked) {
            return asked;
        }
        if (auto entered = answers({{prompt::ux_j, "0"},
                                    {prompt::ux_n, ".8"},
                                    {prompt::tetax, "0"},
                                    {prompt::fx, "1"},
                                    {prompt::uy_j, "0"},
                                    {prompt::uy_n, ".8"},
                                    {prompt::tetay, "90"},
                                    {prompt::fy, "2"},
                                    {prompt::delay, "0"},
                                    {prompt::points, "200"}});
            !entered) {
            return entered;
        }
        return eventually("trace dots on the CRT area",
                          [](const Shot& s) { return trace_dots(s) > 0; });
    }
};

TEST_F(Signals, TermAndIntEndTheProgramAtOnceInAPromptAndDuringTheAnimation) {
    struct Case {
        const char* name;
        int signal;
        bool animating;
    };
    const Case cases[] = {
        {"SIGTERM at a prompt", SIGTERM, false},
        {"SIGINT at a prompt", SIGINT, false},
        {"SIGTERM during the animation", SIGTERM, true},
        {"SIGINT during the animation", SIGINT, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            ASSERT_TRUE(restart());
        }
        first = false;
        ASSERT_TRUE(c.animating ? animating() : at_first_prompt());
        ChildProcess& program = session().process();
        ASSERT_EQ(::kill(program.pid(), c.signal), 0);
        const auto status = program.wait_for_exit(closing_bound());
        ASSERT_TRUE(status) << "the program still runs " << closing_bound().count()
                            << " ms after the signal";
        EXPECT_EQ(*status, (ExitStatus{false, 0, c.signal})) << describe(*status);
    }
}

}  // namespace
}  // namespace e2e
