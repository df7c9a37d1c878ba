/*
 * Gives each test an X server and a program session of its own and turns each wait on the program
 * into an assertion result that explains its failure. SetUp starts the server first, because
 * start() needs its display name, and TearDown ends the two in the opposite order. In between, the
 * waits look at pictures grabbed through the session, so they need one that has started. Helpers
 * return their result instead of asserting, which leaves the caller to decide whether the test
 * goes on.
 */
#include "program_test.hpp"

#include <filesystem>

#include "png.hpp"

namespace e2e {

// Worked out anew at each call, since patience() looks at the machine's load of the moment.
std::chrono::milliseconds closing_bound() { return patience(1); }

void ProgramTest::SetUp() {
    std::string error;
    // server_options() is virtual, and calling it here rather than in a constructor is what lets a
    // suite's override take effect.
    server_ = PrivateXServer::start(server_options(), error);
    ASSERT_TRUE(server_) << error;
    ASSERT_TRUE(start());
}

::testing::AssertionResult ProgramTest::start() {
    std::string error;
    session_ = Session::start(OSC_PROGRAM_PATH, server_->display(), error, launch());
    if (!session_) {
        return ::testing::AssertionFailure() << error;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramTest::no_unseen_end() {
    ChildProcess& program = session_->process();
    // A status that the test has already collected counts as looked at, whatever it was; judging
    // it is the test's own business.
    if (program.running() || program.status_seen()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the program ended by itself (" << describe(*program.poll())
           << ") and the test did not look at how; standard error: " << program.standard_error();
}

::testing::AssertionResult ProgramTest::restart() {
    if (session_ && session_->process().running()) {
        if (auto closed = closes_within(patience(5)); !closed) {
            return closed << " (while restarting)";
        }
    }
    // A failed start() leaves session_ null; both checks are then skipped and only the new start
    // remains.
    if (session_) {
        if (auto seen = no_unseen_end(); !seen) {
            return seen << " (while restarting)";
        }
    }
    // Dropped before start(), whose assignment would otherwise destroy the old session only after
    // the new program had been started beside it.
    session_.reset();
    return start();
}

::testing::AssertionResult ProgramTest::answers(const std::vector<Answer>& list) {
    for (const auto& a : list) {
        // Waiting for the prompt before typing keeps a value from landing in the entry before it.
        // The first prompt that fails to appear ends the list.
        if (auto asked = eventually(std::string{"the prompt \""}.append(a.prompt.text).append("\""),
                                    [&](const Shot& shot) { return asks(shot, a.prompt); });
            !asked) {
            return asked;
        }
        if (!session_->type(a.value) || !session_->type("\r")) {
            return ::testing::AssertionFailure() << "cannot type " << a.value;
        }
    }
    return ::testing::AssertionSuccess();
}

// The order matters: answers() waits for these prompts one after another and would time out on one
// listed out of turn.
std::vector<ProgramTest::Answer> ProgramTest::xy_answers(const std::string& points) {
    return {{prompt::ux_j, "0"},  {prompt::ux_n, ".8"},    {prompt::tetax, "0"},  {prompt::fx, "1"},
            {prompt::uy_j, "0"},  {prompt::uy_n, ".8"},    {prompt::tetay, "90"}, {prompt::fy, "2"},
            {prompt::delay, "0"}, {prompt::points, points}};
}

void ProgramTest::TearDown() {
    if (session_) {
        if (session_->process().running()) {
            // EXPECT rather than ASSERT, which would return here and skip the kill and the ordered
            // resets below.
            EXPECT_TRUE(closes_within(patience(5))) << "while ending the test";
            session_->process().kill();
        } else {
            EXPECT_TRUE(no_unseen_end());
        }
    }
    // The program goes before its server does: it would otherwise see its server vanish.
    session_.reset();
    server_.reset();
}

::testing::AssertionResult ProgramTest::eventually(
    const std::string& what, const std::function<bool(const Shot&)>& condition,
    std::chrono::milliseconds bound) {
    if (session_->wait_for(condition, bound)) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure();
    failure << "not seen within " << bound.count() << " ms: " << what;
    if (!session_->process().running()) {
        failure << "; the program has ended (" << describe(*session_->process().poll())
                << "), standard error: " << session_->process().standard_error();
    }
    // Without a single successful grab last() has no pixels, and there is no picture to save.
    if (!session_->last().pixels.empty()) {
        failure << "; the window's last picture: " << save_picture(session_->last(), "failed");
    }
    return failure;
}

::testing::AssertionResult ProgramTest::closes_within(std::chrono::milliseconds bound) {
    const auto status = session_->close(bound);
    if (!status) {
        return ::testing::AssertionFailure()
               << "the program still runs " << bound.count() << " ms after the close request";
    }
    if (*status != ExitStatus{true, 0, 0}) {
        return ::testing::AssertionFailure()
               << "after the close request the program ended with " << describe(*status)
               << "; standard error: " << session_->process().standard_error();
    }
    return ::testing::AssertionSuccess();
}

// Must be called while a test runs, as current_test_info() is null otherwise. A suite ProgramSoak
// and the suffix "failed" give a name of the form ProgramSoak.<test>-failed.png, so a second call
// with the same suffix in one test gets the same path.
std::string save_picture(const Shot& shot, const std::string& suffix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::create_directories(OSC_E2E_ARTIFACTS);
    const std::string path = std::string{OSC_E2E_ARTIFACTS}
                                 .append("/")
                                 .append(info->test_suite_name())
                                 .append(".")
                                 .append(info->name())
                                 .append("-")
                                 .append(suffix)
                                 .append(".png");
    return write_png(path, shot) ? path : std::string{"(could not write "}.append(path).append(")");
}

}  // namespace e2e
