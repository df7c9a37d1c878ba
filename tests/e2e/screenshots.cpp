// Saves pictures of the real program for people to look at: the first screen with the mode
// question, a Lissajous figure and a time-mode trace. Runs on the X display in DISPLAY.
//
// usage: screenshots OUT_DIR

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "dialogue.hpp"
#include "png.hpp"
#include "session.hpp"

namespace {

using namespace e2e;

// Returns the exit status 1, so that main can report and leave in one statement; a wrong command
// line gives 2 instead.
int fail(const std::string& why) {
    std::fprintf(stderr, "screenshots: %s\n", why.c_str());
    return 1;
}

// Prints only on success; on failure the caller chooses the message.
bool save(const Shot& shot, const std::string& directory, const char* name) {
    const std::string path = std::string{directory}.append("/").append(name);
    if (!write_png(path, shot)) {
        return false;
    }
    std::printf("saved %s (%dx%d)\n", path.c_str(), shot.width, shot.height);
    return true;
}

// Stops at the first answer that fails. Each answer has its own bound of patience(20), so a long
// list may take a multiple of that.
bool answer_all(Session& session, const std::vector<std::pair<Prompt, const char*>>& answers) {
    for (const auto& [p, value] : answers) {
        if (!answer(session, p, value, patience(20))) {
            return false;
        }
    }
    return true;
}

// The trace is complete once a whole cycle has been drawn: from then on the count of trace
// dots only wavers where the moving marks cut into it. Waits until it has not grown for a
// while.
bool wait_for_complete_trace(Session& session) {
    // The highest count so far, not the latest one: with counts of 100, 240, 238 and 240 the clock
    // restarts at 100 and at the first 240 only, so the dip to 238 does not prolong the wait.
    int most = 0;
    auto since = std::chrono::steady_clock::now();
    return wait_until(
        [&] {
            const auto shot = session.shot();
            // A failed grab leaves both the peak and its time as they were.
            if (!shot) {
                return false;
            }
            const int dots = trace_dots(*shot);
            const auto now = std::chrono::steady_clock::now();
            if (dots > most) {
                most = dots;
                since = now;
            }
            // Without the test for a positive peak, a screen that shows no dots at all would pass
            // as a complete trace after 1.5 seconds.
            return most > 0 && now - since > std::chrono::milliseconds(1500);
        },
        patience(120));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    const char* display_name = std::getenv("DISPLAY");
    // An empty DISPLAY is treated like a missing one.
    if (display_name == nullptr || *display_name == '\0') {
        return fail("DISPLAY is not set");
    }
    std::string error;
    auto session = Session::start(OSC_PROGRAM_PATH, display_name, error);
    if (!session) {
        return fail(error);
    }

    if (!session->wait_for(asks_mode, patience(20))) {
        return fail("the mode question did not appear");
    }
    // last() is the very picture that satisfied the wait above, so what is saved is known to show
    // the question. The same holds for the two traces further down.
    if (!save(session->last(), directory, "first-screen.png")) {
        return fail(std::string{"cannot write into "}.append(directory));
    }

    // Answers the mode question with g and Enter, which leads to the x-y entry. The ten answers
    // that follow must keep the order of the prompts.
    session->type("g\r");
    if (!answer_all(*session, {{prompt::ux_j, "0"},
                               {prompt::ux_n, ".9"},
                               {prompt::tetax, "90"},
                               {prompt::fx, "3"},
                               {prompt::uy_j, "0"},
                               {prompt::uy_n, ".9"},
                               {prompt::tetay, "0"},
                               {prompt::fy, "2"},
                               {prompt::delay, "0"},
                               {prompt::points, "300"}})) {
        return fail("the x-y entry did not go as expected");
    }
    // The save is tried only after the trace is complete, and the one message covers a failure of
    // either.
    if (!wait_for_complete_trace(*session) || !save(session->last(), directory, "lissajous.png")) {
        return fail("no Lissajous figure");
    }

    // A single key without Enter moves on from the finished figure. The time entry is then
    // answered with y values only, so the list has six entries where the x-y one has ten.
    session->type("t");
    if (!answer_all(*session, {{prompt::uy_j, ".2"},
                               {prompt::uy_n, ".7"},
                               {prompt::tetay, "0"},
                               {prompt::fy, "2"},
                               {prompt::delay, "0"},
                               {prompt::points, "300"}})) {
        return fail("the time entry did not go as expected");
    }
    if (!wait_for_complete_trace(*session) || !save(session->last(), directory, "time-mode.png")) {
        return fail("no time-mode trace");
    }

    session->type("q");
    if (!session->wait_for(shows_end_message, patience(20))) {
        return fail("q did not lead to the end message");
    }
    // The end message waits for a key; the program is expected to end after it.
    session->type(" ");
    const auto status = session->process().wait_for_exit(patience(10));
    // Three cases fail here: no status because the program still runs at the bound, an end that
    // was not a normal exit, and an exit code other than 0.
    if (!status || !status->exited || status->code != 0) {
        return fail("the program did not end with status 0 after the end message");
    }
    return 0;
}
