#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <vector>

#include "dialogue.hpp"
#include "private_x_server.hpp"
#include "session.hpp"

namespace e2e {

// The real program, started for each test on an X server of the test's own, whatever display
// the test command has; a test that cannot start the server or the program fails, saying why.
// A program still running when a test ends is closed as a user would close it, and it must
// then end with status 0. One that has ended by itself must have had its status looked at
// (through wait_for_exit or a close), or the test fails.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The server the test runs on. A suite overrides this for another screen size or depth,
    // -noreset, or a window manager.
    virtual XServerOptions server_options() const { return {}; }
    // The program's arguments and environment; a suite overrides this for another start.
    virtual Launch launch() const { return {}; }

    Session& session() { return *session_; }
    PrivateXServer& server() { return *server_; }

    // Closes the running program (it must end with status 0) and starts it again, for tests
    // that go through a table of first steps.
    ::testing::AssertionResult restart();

    struct Answer {
        Prompt prompt;
        std::string value;
    };
    // Waits for each prompt in turn and types its value and Enter.
    ::testing::AssertionResult answers(const std::vector<Answer>& list);
    // The answers of an x-y entry the tests share: equal amplitudes of .8, a quarter turn apart,
    // fx 1 and fy 2 (a figure of eight), delay 0 and `points` points per cycle.
    static std::vector<Answer> xy_answers(const std::string& points);

    // Waits for `condition` on the window's pixels; on failure the last picture is saved as a
    // PNG whose path the message names.
    ::testing::AssertionResult eventually(const std::string& what,
                                          const std::function<bool(const Shot&)>& condition,
                                          std::chrono::milliseconds bound = patience(10));

    // Sends the close request and expects the process to end with status 0 within `bound`.
    ::testing::AssertionResult closes_within(std::chrono::milliseconds bound);

  private:
    ::testing::AssertionResult start();
    // A failure when the program ended by itself and nobody looked at how.
    ::testing::AssertionResult no_unseen_end();
    std::unique_ptr<PrivateXServer> server_;
    std::unique_ptr<Session> session_;
};

// The bound within which the program must end after the window has been closed.
std::chrono::milliseconds closing_bound();

// Saves a picture next to the test binary, named after the running test and `suffix`, for a
// person to look at after a failure; its path, or why it could not be written, for the message.
std::string save_picture(const Shot& shot, const std::string& suffix);

}  // namespace e2e
