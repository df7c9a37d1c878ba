// Ways the program can be ended from outside: its X server going away under it, and the
// signals a desktop or a terminal sends. None may leave it hanging.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "private_x_server.hpp"
#include "program_test.hpp"

namespace e2e {
namespace {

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
        auto server = PrivateXServer::start(error);
        ASSERT_TRUE(server) << error;
        auto session = Session::start(OSC_PROGRAM_PATH, server->display(), error);
        ASSERT_TRUE(session) << error;
        ASSERT_TRUE(session->wait_for(asks_mode, patience(15)))
            << "the mode question did not appear";
        if (c.animating) {
            session->type("g\r0\r.8\r0\r1\r0\r.8\r90\r2\r0\r200\r");
            ASSERT_TRUE(
                session->wait_for([](const Shot& s) { return trace_dots(s) > 0; }, patience(15)))
                << "the animation did not begin";
        }

        session->disconnect();
        server->stop(c.server_signal);
        ChildProcess& program = session->process();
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
        if (auto entered = answers(xy_answers("200")); !entered) {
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
